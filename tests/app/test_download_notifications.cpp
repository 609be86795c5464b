// The download's notification in the desktop's notification area, against a
// stand-in notification server on a private session bus and the stand-in
// pCloud: progress replacing one notification, the pause and cancel buttons
// holding and stopping the real download runner, the end and the failure,
// and downloads that go on unchanged when nobody shows notifications.

#include "../integration/stand_in.h"
#include "download/download_service.h"
#include "fake_notification_server.h"
#include "features/desktop/download_notifier.h"
#include "private_bus.h"
#include "test_env.h"

#include <QDBusConnection>
#include <QSignalSpy>

using namespace lumora;
using namespace lumora::test;

namespace {

const QString kLoading = QStringLiteral("Зарежда списъка...");
const QString kPaused = QStringLiteral("⏸ На пауза");
const QString kDone = QStringLiteral("Свалянето завърши ✓");
const QStringList kButtons{QStringLiteral("btn_pause"), QStringLiteral("Пауза"), QStringLiteral("btn_cancel"),
                           QStringLiteral("Отказ")};

QByteArray audio(int i) { return QByteArrayLiteral("ID3 audio ") + QByteArray(3000 + i, char('a' + i)); }

int fileRequests(const fake::FakePCloudServer &server)
{
    int n = 0;
    for (const QString &p : server.requestPaths())
        n += p.startsWith(fake::FakePCloudServer::filePath() + QLatin1Char('/'));
    return n;
}

// One download of a few background tracks, with the runner, the notifier on
// the test's session bus and the stand-in notification server.
struct Rig
{
    explicit Rig(int tracks)
    {
        for (int i = 1; i <= tracks; ++i)
            pcloud.add(QStringLiteral("Инструментали/%1_Пад.mp3").arg(i, 2, 10, QLatin1Char('0')), audio(i));
        downloads.addProgressListener([this](const QVariantMap &m) { messages.append(m); });
    }

    // Runs action inside the stand-in's handling of the first file request,
    // so it lands while that file is in flight, before the queue can go on.
    template <typename Action> void atFirstFile(Action action)
    {
        atFirstRequest(fake::FakePCloudServer::filePath() + QLatin1Char('/'), action);
    }
    // The same for the first request whose path starts with prefix.
    template <typename Action> void atFirstRequest(const QString &prefix, Action action)
    {
        QObject::connect(&pcloud.server, &fake::FakePCloudServer::requestReceived, &downloads,
                         [action, prefix, done = false](const QString &path) mutable {
                             if (done || !path.startsWith(prefix))
                                 return;
                             done = true;
                             action();
                         });
    }

    // Presses a button of the notification on show, as the user would; waits
    // until the runner has taken it in.
    template <typename Taken> void press(const QString &action, Taken taken)
    {
        QTRY_VERIFY(!notifications.shown().isEmpty());
        notifications.pressButton(notifications.shown().last().id, action);
        QTRY_VERIFY(taken());
    }

    QStringList itemTitles() const
    {
        QStringList out;
        for (const QString &t : notifications.titles())
            if (t.startsWith(QStringLiteral("Сваляне ")))
                out.append(t);
        return out;
    }

    TestEnv env;
    StandIn pcloud;
    FakeNotificationServer notifications;
    DownloadService downloads;
    DownloadNotifier notifier{downloads, QDBusConnection::sessionBus()};
    QList<QVariantMap> messages;
};

// Counts NotificationClosed on the test's own session-bus connection.
class ClosedCounter : public QObject
{
    Q_OBJECT

public:
    ClosedCounter()
    {
        QDBusConnection::sessionBus().connect(QStringLiteral("org.freedesktop.Notifications"),
                                              QStringLiteral("/org/freedesktop/Notifications"),
                                              QStringLiteral("org.freedesktop.Notifications"),
                                              QStringLiteral("NotificationClosed"), this, SLOT(onClosed(uint, uint)));
    }
    int count = 0;

public slots:
    void onClosed(uint, uint) { ++count; }
};

} // namespace

class TestDownloadNotifications : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(QDBusConnection::sessionBus().isConnected()); }

    void progressReplacesOneNotificationUntilTheEnd()
    {
        Rig rig(3);
        QVERIFY(rig.notifications.start());
        rig.downloads.startDownload({QStringLiteral("bgm")});
        QTRY_VERIFY_WITH_TIMEOUT(!rig.downloads.running(), 20000);
        QTRY_COMPARE(rig.notifications.lastTitle(), kDone);

        const QList<FakeNotificationServer::Shown> &shown = rig.notifications.shown();
        QCOMPARE(shown.first().title, kLoading);
        QCOMPARE(shown.first().text, QStringLiteral("Свързване с pCloud"));
        QCOMPARE(shown.first().actions, kButtons);
        QCOMPARE(shown.first().icon, QStringLiteral("bg.velmar.lumora"));
        QCOMPARE(shown.first().hints.value(QStringLiteral("desktop-entry")).toString(),
                 QStringLiteral("bg.velmar.lumora"));
        // Updates come together when they pile up, but never out of order
        // and never as a second notification.
        const QStringList items = rig.itemTitles();
        QVERIFY(!items.isEmpty());
        const QStringList all{QStringLiteral("Сваляне 1/3 (33%)"), QStringLiteral("Сваляне 2/3 (66%)"),
                              QStringLiteral("Сваляне 3/3 (100%)")};
        qsizetype at = -1;
        for (const QString &t : items) {
            const qsizetype next = all.indexOf(t);
            QVERIFY2(next >= at, qPrintable(t));
            at = next;
        }
        for (const FakeNotificationServer::Shown &s : shown.mid(1))
            QCOMPARE(s.replacesId, shown.first().id);
        QCOMPARE(rig.notifications.openCount(), 1);

        const FakeNotificationServer::Shown &last = shown.last();
        QCOMPARE(last.text, QStringLiteral("Всички файлове са запазени на устройството"));
        QVERIFY2(last.actions.isEmpty(), "a finished download offers no pause or cancel");
        QCOMPARE(last.hints.value(QStringLiteral("resident")).toBool(), false);
        QVERIFY(last.timeout != 0);
        QCOMPARE(filesBelow(rig.env.dataDir()).size(), 3);
    }

    // Files that failed are not said to be on the device.
    void endTellsHowManyFailed_data()
    {
        QTest::addColumn<int>("files");
        QTest::addColumn<int>("failing");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("category");
        QTest::newRow("none") << 3 << 0 << kDone << QStringLiteral("Всички файлове са запазени на устройството")
                              << QStringLiteral("transfer.complete");
        QTest::newRow("one of three") << 3 << 1 << QStringLiteral("Свалянето завърши")
                                      << QStringLiteral("Запазени: 2 от 3 файла. Неуспешни: 1.")
                                      << QStringLiteral("transfer.error");
        QTest::newRow("all three") << 3 << 3 << QStringLiteral("Свалянето завърши")
                                   << QStringLiteral("Запазени: 0 от 3 файла. Неуспешни: 3.")
                                   << QStringLiteral("transfer.error");
        QTest::newRow("nothing listed") << 0 << 0 << QStringLiteral("Свалянето завърши")
                                        << QStringLiteral(
                                               "Няма файлове за сваляне: списъкът от pCloud е празен или не се зареди.")
                                        << QStringLiteral("transfer.error");
    }
    void endTellsHowManyFailed()
    {
        QFETCH(int, files);
        QFETCH(int, failing);
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(QString, category);
        Rig rig(files);
        QVERIFY(rig.notifications.start());
        for (int i = 0; i < failing; ++i)
            rig.pcloud.server.failNext(fake::FakePCloudServer::filePath(), fake::Fault::httpStatus(503));
        rig.downloads.startDownload({QStringLiteral("bgm")});
        QTRY_VERIFY_WITH_TIMEOUT(!rig.downloads.running(), 20000);
        QTRY_COMPARE(rig.notifications.lastTitle(), title);
        const FakeNotificationServer::Shown &last = rig.notifications.shown().last();
        QCOMPARE(last.text, text);
        QCOMPARE(last.hints.value(QStringLiteral("category")).toString(), category);
        QVERIFY(last.actions.isEmpty());
        QCOMPARE(rig.notifications.openCount(), 1);
        QCOMPARE(filesBelow(rig.env.dataDir()).size(), files - failing);
        QCOMPARE(rig.messages.last().value(QStringLiteral("failed")).toInt(), failing);
    }

    void pauseButtonHoldsTheQueueAndResumesIt()
    {
        Rig rig(4);
        QVERIFY(rig.notifications.start());
        rig.atFirstFile(
            [&rig] { rig.press(DownloadNotifier::kPauseAction, [&rig] { return rig.downloads.paused(); }); });
        rig.downloads.startDownload({QStringLiteral("bgm")});
        QTRY_VERIFY_WITH_TIMEOUT(rig.downloads.paused(), 20000);
        QTRY_COMPARE(rig.notifications.lastTitle(), kPaused);
        QCOMPARE(rig.notifications.shown().last().actions, kButtons);
        // The file in flight is finished and stored; the paused notification
        // counts it.
        QTRY_COMPARE(filesBelow(rig.env.dataDir()).size(), 1);
        QTRY_COMPARE(rig.notifications.shown().last().text,
                     QStringLiteral("Сваляне 1/4 (25%)\nНатиснете \"Пауза\" за продължаване"));
        QCOMPARE(rig.notifications.lastTitle(), kPaused);

        // Proof that nothing moves while paused: longer than two turns of
        // the queue's pause check.
        QTest::qWait(1200);
        QCOMPARE(fileRequests(rig.pcloud.server), 1);
        QCOMPARE(rig.notifications.lastTitle(), kPaused);
        QVERIFY(rig.downloads.running());

        const qsizetype pausedAt = rig.notifications.shown().size();
        rig.press(DownloadNotifier::kPauseAction, [&rig] { return !rig.downloads.paused(); });
        QTRY_VERIFY_WITH_TIMEOUT(!rig.downloads.running(), 20000);
        QTRY_COMPARE(rig.notifications.lastTitle(), kDone);
        // Resuming shows the progress where it stood at once.
        QCOMPARE(rig.notifications.shown().at(pausedAt).title, QStringLiteral("Сваляне 1/4 (25%)"));
        QCOMPARE(filesBelow(rig.env.dataDir()).size(), 4);
        QCOMPARE(fileRequests(rig.pcloud.server), 4);
        QCOMPARE(rig.messages.last().value(QStringLiteral("done")).toBool(), true);
    }

    // While paused the notification keeps what was done: the count in its
    // text and the bar's value, under the paused title.
    void pausedKeepsTheProgress_data()
    {
        QTest::addColumn<QString>("pauseAt"); // the request during which the user pauses
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("resumed"); // the title shown at once on resuming
        const QString hint = QStringLiteral("\nНатиснете \"Пауза\" за продължаване");
        QTest::newRow("while the list loads")
            << QStringLiteral("/showpublink") << 0 << QStringLiteral("Сваляне 0/4 (0%)") + hint << 0
            << QStringLiteral("Сваляне 0/4 (0%)");
        QTest::newRow("during the first file")
            << fake::FakePCloudServer::filePath() + QLatin1Char('/') << 1 << QStringLiteral("Сваляне 1/4 (25%)") + hint
            << 25 << QStringLiteral("Сваляне 1/4 (25%)");
    }
    void pausedKeepsTheProgress()
    {
        QFETCH(QString, pauseAt);
        QFETCH(int, stored);
        QFETCH(QString, text);
        QFETCH(int, value);
        QFETCH(QString, resumed);
        Rig rig(4);
        QVERIFY(rig.notifications.start());
        rig.atFirstRequest(
            pauseAt, [&rig] { rig.press(DownloadNotifier::kPauseAction, [&rig] { return rig.downloads.paused(); }); });
        rig.downloads.startDownload({QStringLiteral("bgm")});
        QTRY_VERIFY_WITH_TIMEOUT(rig.downloads.paused(), 20000);
        QTRY_COMPARE(filesBelow(rig.env.dataDir()).size(), stored);
        QTRY_COMPARE(rig.notifications.shown().last().text, text);
        const FakeNotificationServer::Shown &paused = rig.notifications.shown().last();
        QCOMPARE(paused.title, kPaused);
        QCOMPARE(paused.hints.value(QStringLiteral("value")).toInt(), value);
        QVERIFY(paused.hints.contains(QStringLiteral("value")));
        QCOMPARE(paused.actions, kButtons);
        QCOMPARE(fileRequests(rig.pcloud.server), stored);

        // Resumed, the progress shows where it stood at once, not the
        // listing's words until the next file ends.
        const qsizetype pausedAt = rig.notifications.shown().size();
        rig.downloads.setPaused(false);
        QTRY_VERIFY_WITH_TIMEOUT(!rig.downloads.running(), 20000);
        QTRY_COMPARE(rig.notifications.lastTitle(), kDone);
        QCOMPARE(rig.notifications.shown().at(pausedAt).title, resumed);
        QCOMPARE(filesBelow(rig.env.dataDir()).size(), 4);
    }

    void cancelEndsTheDownloadAndTakesTheNotificationAway_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("its button") << QStringLiteral("button");
        QTest::newRow("its button while paused") << QStringLiteral("paused");
        QTest::newRow("the window") << QStringLiteral("window");
    }

    void cancelEndsTheDownloadAndTakesTheNotificationAway()
    {
        QFETCH(QString, how);
        Rig rig(5);
        QVERIFY(rig.notifications.start());
        rig.atFirstFile([&rig, how] {
            if (how == QLatin1String("paused")) {
                rig.press(DownloadNotifier::kPauseAction, [&rig] { return rig.downloads.paused(); });
                QTRY_COMPARE(rig.notifications.lastTitle(), kPaused);
            }
            if (how == QLatin1String("window"))
                rig.downloads.cancel();
            else
                rig.press(DownloadNotifier::kCancelAction, [&rig] { return rig.downloads.cancelled(); });
        });
        rig.downloads.startDownload({QStringLiteral("bgm")});
        QTRY_VERIFY_WITH_TIMEOUT(rig.downloads.cancelled(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!rig.downloads.running(), 20000);
        QTRY_COMPARE(rig.notifications.openCount(), 0);

        QCOMPARE(rig.notifications.closedByCaller().size(), 1);
        QCOMPARE(rig.notifications.closedByCaller().first(), rig.notifications.shown().first().id);
        QVERIFY(!rig.notifications.titles().contains(kDone));
        // The file in flight was finished; no later one was begun.
        QCOMPARE(fileRequests(rig.pcloud.server), 1);
        QCOMPARE(filesBelow(rig.env.dataDir()).size(), 1);
        // Nothing comes back after the close (the finished file still reports
        // to the window).
        const qsizetype shownAtClose = rig.notifications.shown().size();
        QTRY_COMPARE(rig.messages.size(), 2);
        QCOMPARE(rig.notifications.shown().size(), shownAtClose);
        QVERIFY(!rig.downloads.paused());
    }

    void failureIsSaidAndStays()
    {
        Rig rig(2);
        QVERIFY(rig.notifications.start());
        QVERIFY(blockDataDir(rig.env.root()));
        rig.downloads.startDownload({QStringLiteral("bgm")});
        QTRY_VERIFY_WITH_TIMEOUT(!rig.downloads.running(), 20000);
        QTRY_COMPARE(rig.notifications.lastTitle(), QStringLiteral("Грешка при сваляне"));
        const QString error = rig.messages.last().value(QStringLiteral("error")).toString();
        QVERIFY(!error.isEmpty());
        QCOMPARE(rig.notifications.shown().last().text, error);
        QVERIFY(rig.notifications.shown().last().actions.isEmpty());
        QCOMPARE(rig.notifications.openCount(), 1);
        QVERIFY(rig.notifications.closedByCaller().isEmpty());
    }

    void closedByTheUserStaysClosedUntilTheEnd()
    {
        Rig rig(3);
        QVERIFY(rig.notifications.start());
        ClosedCounter heard;
        // The user pauses, closes the notification, and the window resumes.
        rig.atFirstFile(
            [&rig] { rig.press(DownloadNotifier::kPauseAction, [&rig] { return rig.downloads.paused(); }); });
        rig.downloads.startDownload({QStringLiteral("bgm")});
        QTRY_COMPARE_WITH_TIMEOUT(rig.notifications.lastTitle(), kPaused, 20000);
        rig.notifications.dismiss(rig.notifications.shown().last().id);
        // The notifier hears the close on the same bus connection as this
        // counter, from the same message; once the counter has it, one more
        // pass of the event loop has delivered it to the notifier too.
        QTRY_COMPARE(heard.count, 1);
        QCoreApplication::processEvents();

        const qsizetype shownAtClose = rig.notifications.shown().size();
        rig.downloads.setPaused(false);
        QTRY_VERIFY_WITH_TIMEOUT(!rig.downloads.running(), 20000);
        QTRY_COMPARE(rig.notifications.lastTitle(), kDone);
        QCOMPARE(rig.notifications.shown().size(), shownAtClose + 1);
        QCOMPARE(filesBelow(rig.env.dataDir()).size(), 3);
    }

    void downloadsRunAsBeforeWithoutNotifications_data()
    {
        QTest::addColumn<bool>("bus");
        QTest::newRow("no notification service on the bus") << true;
        QTest::newRow("no session bus") << false;
    }

    void downloadsRunAsBeforeWithoutNotifications()
    {
        QFETCH(bool, bus);
        TestEnv env;
        StandIn pcloud;
        for (int i = 1; i <= 3; ++i)
            pcloud.add(QStringLiteral("Хитове/Нови/Песен %1.mp3").arg(i), audio(i));
        DownloadService downloads;
        QList<QVariantMap> messages;
        downloads.addProgressListener([&messages](const QVariantMap &m) { messages.append(m); });
        DownloadNotifier notifier(downloads, bus ? QDBusConnection::sessionBus()
                                                 : QDBusConnection(QStringLiteral("no such connection")));
        downloads.startDownload({QStringLiteral("worship")});
        QTRY_VERIFY_WITH_TIMEOUT(!downloads.running(), 20000);
        QCOMPARE(messages.size(), 5);
        QVERIFY(messages.last().value(QStringLiteral("done")).toBool());
        QCOMPARE(filesBelow(env.dataDir()).size(), 3);
        // The failed calls of a whole download say so once.
        QCOMPARE(logLinesStartingWith(QStringLiteral("[Desktop] ")).size(), bus ? 1 : 0);
    }
};

LUMORA_TEST_MAIN_ON_PRIVATE_BUS(TestDownloadNotifications, QCoreApplication)
#include "test_download_notifications.moc"
