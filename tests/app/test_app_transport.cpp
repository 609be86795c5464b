// The transport as the user drives it, on the real players: "next" and
// "previous" once the item that plays has left the list.

#include "app_fixture.h"
#include "features/desktop/mpris_service.h"
#include "wait.h"

#include <QDBusConnection>
#include <QSignalSpy>
#include <algorithm>

using namespace lumora;
using lumora::test::AppFixture;
using lumora::test::AppSetup;
using lumora::test::localChapters;
using lumora::test::localSong;
using lumora::test::wait;

namespace {

// Songs long enough not to end by themselves while a test runs.
ChapterList songs(int n)
{
    ChapterList out;
    for (int i = 0; i < n; ++i)
        out << localSong(i, QStringLiteral("tone_20s.mp3"));
    return out;
}

ChapterList without(ChapterList list, int index)
{
    list.removeAt(index);
    return list;
}

// The engine has the newest load's item open and plays it.
bool hears(AppFixture &fx, const QString &id)
{
    return QTest::qWaitFor([&] { return fx.handler().reportsItem(id) && fx.handler().engine()->playing(); }, 10000);
}

} // namespace

class TestAppTransport : public QObject
{
    Q_OBJECT

private slots:
    // The song that plays (or is paused) leaves the list: hidden by the
    // user, or missing from a new listing. What follows it is what followed
    // it before, and what precedes it what preceded it; nothing is skipped.
    void stepsFromAnItemThatLeftTheList_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("playing");
        QTest::addColumn<bool>("paused");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("loop");
        QTest::addColumn<QString>("expected"); // empty: nothing else is loaded

        const QString hide = QStringLiteral("hide");
        const QString listing = QStringLiteral("listing");
        const QString next = QStringLiteral("next");
        const QString previous = QStringLiteral("previous");
        const QString end = QStringLiteral("end");
        const QString none = QStringLiteral("none");
        const auto song = [](int i) { return QStringLiteral("song-%1").arg(i); };

        QTest::newRow("hidden in the middle, next") << hide << 2 << false << next << none << song(3);
        QTest::newRow("hidden in the middle, previous") << hide << 2 << false << previous << none << song(1);
        QTest::newRow("hidden first, next") << hide << 0 << false << next << none << song(1);
        QTest::newRow("hidden first, previous") << hide << 0 << false << previous << none << QString();
        QTest::newRow("hidden last, next") << hide << 4 << false << next << none << QString();
        QTest::newRow("hidden last, previous") << hide << 4 << false << previous << none << song(3);
        QTest::newRow("hidden while paused, next") << hide << 2 << true << next << none << song(3);
        QTest::newRow("gone from the listing, next") << listing << 2 << false << next << none << song(3);
        QTest::newRow("gone from the listing while paused, next") << listing << 2 << true << next << none << song(3);
        QTest::newRow("gone from the listing while paused, previous")
            << listing << 2 << true << previous << none << song(1);
        QTest::newRow("gone from the listing at the start, next") << listing << 0 << true << next << none << song(1);
        QTest::newRow("gone from the listing at the end, previous")
            << listing << 4 << true << previous << none << song(3);
        QTest::newRow("hidden in the middle, its end") << hide << 2 << false << end << none << song(3);
        QTest::newRow("gone from the listing, its end") << listing << 2 << false << end << none << song(3);
        QTest::newRow("hidden in the middle, its end, loop book")
            << hide << 2 << false << end << QStringLiteral("book") << song(3);
        QTest::newRow("hidden in the middle, its end, loop all")
            << hide << 2 << false << end << QStringLiteral("all") << song(3);
        QTest::newRow("hidden last, its end, loop all")
            << hide << 4 << false << end << QStringLiteral("all") << song(0);
        QTest::newRow("hidden last, its end") << hide << 4 << false << end << none << QString();
    }

    void stepsFromAnItemThatLeftTheList()
    {
        QFETCH(QString, change);
        QFETCH(int, playing);
        QFETCH(bool, paused);
        QFETCH(QString, action);
        QFETCH(QString, loop);
        QFETCH(QString, expected);
        AppSetup setup;
        setup.bible = localChapters(2, QStringLiteral("tone_20s.mp3"));
        setup.worship = songs(5);
        setup.realEngines = true;
        AppFixture fx(setup);
        QVERIFY(fx.start());
        QVERIFY(fx.settle());
        while (loopModeName(fx.playback().loopMode()) != loop)
            fx.playback().toggleRepeat();

        const QString playingId = songs(5).at(playing).id();
        wait(fx.playback().selectChapter(playing, PlaybackSource::worship));
        QVERIFY(hears(fx, playingId));
        if (paused) {
            fx.playback().playPause();
            QTRY_VERIFY(!fx.handler().engine()->playing());
        }
        if (change == QLatin1String("hide"))
            fx.lists().hideWorshipTrack(playingId);
        else
            fx.lists().replace(without(songs(5), playing), PlaybackSource::worship);
        QCOMPARE(fx.lists().allWorship().size(), 4);
        QCOMPARE(fx.playback().currentChapterValue().id(), playingId);
        const int loads = fx.handler().generation();
        QSignalSpy ended(fx.handler().engine(), &PlaybackEngine::processingStateChanged);

        // The media session offers the step only when there is one to take.
        MprisService mpris(*fx.state, nullptr, QDBusConnection(QStringLiteral("lumora-no-bus")));
        if (action == QLatin1String("next")) {
            QCOMPARE(mpris.canGoNext(), !expected.isEmpty());
            fx.playback().skipNext();
        } else if (action == QLatin1String("previous")) {
            QCOMPARE(mpris.canGoPrevious(), !expected.isEmpty());
            fx.playback().skipPrevious();
        } else {
            QTRY_VERIFY(fx.handler().engine()->duration() > 1000);
            fx.playback().seekTo(fx.handler().engine()->duration() - 300);
        }

        if (expected.isEmpty()) {
            // The handler has taken the end once the report reaches a later
            // listener.
            if (action == QLatin1String("end"))
                QTRY_VERIFY_WITH_TIMEOUT(std::any_of(ended.cbegin(), ended.cend(),
                                                     [](const QList<QVariant> &report) {
                                                         return report.at(0).value<EngineProcessingState>()
                                                                == EngineProcessingState::completed;
                                                     }),
                                         10000);
            QCOMPARE(fx.handler().generation(), loads);
            QCOMPARE(fx.handler().currentItemId(), playingId);
            QCOMPARE(fx.playback().currentChapterValue().id(), playingId);
            return;
        }
        QVERIFY(hears(fx, expected));
        QCOMPARE(fx.handler().generation(), loads + 1);
        QCOMPARE(fx.playback().currentChapterValue().id(), expected);
        const ChapterList &list = fx.lists().allWorship();
        QCOMPARE(fx.playback().currentIndex(),
                 int(std::find_if(list.cbegin(), list.cend(), [&](const BibleChapter &c) { return c.id() == expected; })
                     - list.cbegin()));
        QVERIFY(fx.playback().isPlaying());
    }
};

QTEST_GUILESS_MAIN(TestAppTransport)
#include "test_app_transport.moc"
