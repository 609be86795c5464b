#include "log_capture.h"
#include "recording_projection_host.h"
#include "services/lyrics_stanzas.h"
#include "services/projection_service.h"
#include "test_env.h"
#include "wait.h"

#include <QSignalSpy>
#include <QTest>

using namespace lumora;
using test::RecordingProjectionHost;

// The client of the second-display channel, and the cutting of lyrics into
// the stanzas that go through it.
class TestProjectionService : public QObject
{
    Q_OBJECT

private slots:
    void answersOfTheHost_data()
    {
        // answer: 1 yes, 0 no, -1 no answer at all
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("broken");
        QTest::addColumn<bool>("expected");
        QTest::newRow("yes") << 1 << false << true;
        QTest::newRow("no") << 0 << false << false;
        QTest::newRow("no answer counts as no") << -1 << false << false;
        QTest::newRow("a failing channel counts as no") << 1 << true << false;
    }
    void answersOfTheHost()
    {
        QFETCH(int, answer);
        QFETCH(bool, broken);
        QFETCH(bool, expected);
        test::TestEnv env;
        RecordingProjectionHost host;
        // The column holds three states in one int: -1 becomes an empty optional, 1 becomes true
        // and 0 becomes false. Both queries get the same answer, so one expected value serves
        // both.
        const std::optional<bool> given = answer < 0 ? std::nullopt : std::optional<bool>(answer == 1);
        host.hasDisplay = given;
        host.startAnswer = given;
        host.broken = broken;
        ProjectionService service(&host);
        QCOMPARE(test::wait(service.hasSecondaryDisplay()), expected);
        QCOMPARE(test::wait(service.startProjection()), expected);
        // One call per query in each row, including the broken one: a missing answer or a failure
        // is turned into false without a second attempt.
        QCOMPARE(host.hasDisplayCalls, 1);
        QCOMPARE(host.startCalls, 1);
    }

    void commandsToABrokenChannelAreDropped()
    {
        test::TestEnv env;
        // Capture has to be running before the commands, because the failure is logged while
        // updateVerse runs.
        test::startCapture();
        RecordingProjectionHost host;
        host.broken = true;
        ProjectionService service(&host);
        test::wait(service.updateVerse(QStringLiteral("Йоан 3:16"), QStringLiteral("Защото Бог..."), 48));
        test::wait(service.stopProjection());
        QCOMPARE(host.stopCalls, 1);
        // A broken host still counts the stop call but keeps no slide, so the two checks together
        // show that both commands ended without an exception reaching the test.
        QVERIFY(host.slides.isEmpty());
        test::stopCapture();
        QVERIFY(
            test::capturedLog().contains(QStringLiteral("[Projection] updateVerse failed: channel not implemented")));
    }

    void slidesReachTheHostAsSent()
    {
        RecordingProjectionHost host;
        ProjectionService service(&host);
        test::wait(service.updateVerse(QStringLiteral("Битие 1:1"), QStringLiteral("В началото"), 52));
        QCOMPARE(host.slides, (QList<RecordingProjectionHost::Slide>{
                                  {QStringLiteral("Битие 1:1"), QStringLiteral("В началото"), 52}}));
    }

    void aDisplayGoneEndsTheProjection()
    {
        RecordingProjectionHost host;
        {
            // The inner scope destroys the service while the host lives on, which sets up the
            // second endByItself call below.
            ProjectionService service(&host);
            QSignalSpy ended(&service, &ProjectionService::projectionEnded);
            host.endByItself();
            QCOMPARE(ended.count(), 1);
        }
        // The service is gone: the host must not call into it.
        host.endByItself();
        QVERIFY(!host.onProjectionEnded);
    }

    void stanzas_data()
    {
        QTest::addColumn<QString>("lyrics");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("lines of spaces and tabs separate")
            << QStringLiteral("Първи ред\nвтори ред\n   \nПрипев\n\t \nТрети куплет")
            << QStringList{QStringLiteral("Първи ред\nвтори ред"), QStringLiteral("Припев"),
                           QStringLiteral("Трети куплет")};
        QTest::newRow("pieces trimmed, empty ones dropped")
            << QStringLiteral("\n\n  А  \n\n\n\nБ\n \n \n") << QStringList{QStringLiteral("А"), QStringLiteral("Б")};
        QTest::newRow("whitespace only has none") << QStringLiteral(" \n\t\n  \n") << QStringList{};
        // Trimming applies to the outside of a stanza only, so the indent of its second line
        // stays.
        QTest::newRow("one stanza keeps its line breaks")
            << QStringLiteral("ред\n  ред с отстъп") << QStringList{QStringLiteral("ред\n  ред с отстъп")};
    }
    void stanzas()
    {
        QFETCH(QString, lyrics);
        QFETCH(QStringList, expected);
        QCOMPARE(splitLyricsStanzas(lyrics), expected);
    }
};

QTEST_GUILESS_MAIN(TestProjectionService)
#include "test_projection_service.moc"
