// The background-task runner of the download queue, driven through a small
// host that records what the task shows and sends.

#include "download/download_task_handler.h"
#include "stand_in.h"
#include "test_env.h"

using namespace lumora;
using namespace lumora::test;

using Shown = QPair<QString, QString>; // a notification: title, text
using ShownList = QList<Shown>;

namespace {

// Takes the place of the service that normally carries the task. Each override only records, so a
// test reads the course of a run from the sizes and last entries of these lists. It also owns the
// handler given to it, so a reference to the task is good only while the host lives.
class RecordingHost : public DownloadTaskHost
{
public:
    QStringList kinds;
    QList<QVariantMap> toMain;
    QList<QPair<QString, QString>> notifications;
    int stops = 0;
    std::unique_ptr<DownloadTaskHandler> handler;

    QStringList readTextList(const QString &key) override
    {
        // Any other key reads as empty, so the kinds reach the task only when it asks under this
        // exact name.
        return key == QLatin1String("_dl_types") ? kinds : QStringList{};
    }
    // Called with each message as it comes, before the queue goes on.
    std::function<void(const QVariantMap &)> onMessage;
    void sendToMain(const QVariantMap &message) override
    {
        // Stored before the hook runs, so a hook that looks at toMain finds the current message as
        // its last entry.
        toMain.append(message);
        if (onMessage)
            onMessage(message);
    }
    void updateNotification(const QString &title, const QString &text) override { notifications.append({title, text}); }
    void stopService() override { ++stops; }
    void setTaskHandler(std::unique_ptr<DownloadTaskHandler> h) override { handler = std::move(h); }

    QStringList titles() const
    {
        QStringList out;
        for (const auto &n : notifications)
            out.append(n.first);
        return out;
    }
};

// Starts the task on the host and shortens its times before any test calls onStart. The handler is
// dereferenced right after startDownloadTask, so that call must have handed it over by the time it
// returns. The reference points into host.handler.
DownloadTaskHandler &install(RecordingHost &host)
{
    startDownloadTask(host);
    host.handler->setFinalNoticeTime(std::chrono::milliseconds(0));
    host.handler->setConnectTimeout(std::chrono::milliseconds(500));
    return *host.handler;
}

} // namespace

class TestDownloadTask : public QObject
{
    Q_OBJECT

private slots:
    void runsTheStoredKindsAndStops()
    {
        TestEnv env;
        StandIn pcloud;
        pcloud.add(QStringLiteral("Инструментали/Пад 1.mp3"));
        pcloud.add(QStringLiteral("Инструментали/Пад 2.mp3"));
        // Lies in another folder, outside the kind "bgm". If it were taken in, the counts below
        // would read 1/3 instead of 1/2 and a third file would be saved.
        pcloud.add(QStringLiteral("Хитове/Нови/Песен.mp3"));
        // Declared after env and pcloud, so the host and the handler it owns are destroyed first,
        // while both still exist.
        RecordingHost host;
        host.kinds = texts({"bgm"});
        DownloadTaskHandler &task = install(host);
        QVERIFY(!task.paused() && !task.cancelled() && !task.running());

        task.onStart();
        // Checked without turning the event loop: the run must count as running as soon as onStart
        // returns, or the second call below could not be turned away.
        QVERIFY(task.running());
        task._runDownload(texts({"bgm"})); // a second run in the same task does nothing
        // The run goes on in the event loop, which this wait keeps turning. The stop request marks
        // its end, so the lists are complete from here on.
        QTRY_COMPARE_WITH_TIMEOUT(host.stops, 1, 10000);
        QVERIFY(!task.running());

        QCOMPARE(host.toMain.size(), 4); // start, two items, done
        QCOMPARE(host.toMain.last().value(QStringLiteral("types")).toStringList(), texts({"bgm"}));
        // Two files of the kind give 1/2 = 50% and 2/2 = 100%. The text is the file name without
        // its ending. A second run would have added notices of its own.
        QCOMPARE(host.notifications, (QList<QPair<QString, QString>>{
                                         {t("Зарежда списъка..."), t("Свързване с pCloud")},
                                         {t("Сваляне 1/2 (50%)"), t("Пад 1")},
                                         {t("Сваляне 2/2 (100%)"), t("Пад 2")},
                                         {t("Свалянето завърши ✓"), t("Всички файлове са запазени на устройството")}}));
        QCOMPARE(filesBelow(env.dataDir()), texts({"bgm_audio/Пад 1.mp3", "bgm_audio/Пад 2.mp3"}));
    }

    void withoutStoredKindsNothingStarts()
    {
        TestEnv env;
        RecordingHost host;
        DownloadTaskHandler &task = install(host);
        // With no kinds stored, onStart must turn the run down before it returns: nothing here
        // waits, and neither a notice nor a stop request may come of it.
        task.onStart();
        QVERIFY(!task.running());
        QCOMPARE(host.stops, 0);
        QVERIFY(host.notifications.isEmpty());
    }

    void pauseThenCancelStopsBeforeAnyFile()
    {
        TestEnv env;
        StandIn pcloud;
        pcloud.add(QStringLiteral("Инструментали/Пад.mp3"));
        RecordingHost host;
        host.kinds = texts({"bgm"});
        DownloadTaskHandler &task = install(host);

        // Pausing before onStart makes the test independent of timing: the run meets the pause
        // before its first file. The list is not known yet, so the notice holds the hint without a
        // count.
        task.onNotificationButtonPressed(QStringLiteral("btn_pause"));
        QVERIFY(task.paused());
        QCOMPARE(host.notifications.last(),
                 (QPair<QString, QString>{t("⏸ На пауза"), t("Натиснете \"Пауза\" за продължаване")}));
        task.onStart();
        QTRY_COMPARE_WITH_TIMEOUT(host.toMain.size(), 1, 10000); // the start message; then it waits
        // An action the task does not know must leave the run as it is; only "cancel" sets the
        // flag.
        task.onReceiveData(QVariantMap{{QStringLiteral("action"), QStringLiteral("other")}});
        QVERIFY(!task.cancelled());
        task.onReceiveData(QVariantMap{{QStringLiteral("action"), QStringLiteral("cancel")}});
        QVERIFY(task.cancelled());
        // Cancelling has to wake a run that is waiting in a pause. Otherwise the stop request
        // would never come and this would time out.
        QTRY_COMPARE_WITH_TIMEOUT(host.stops, 1, 10000);

        // Still the start message alone: a cancelled run sends no done message and shows no
        // closing notice.
        QCOMPARE(host.toMain.size(), 1);
        QVERIFY(!host.titles().contains(t("Свалянето завърши ✓")));
        QCOMPARE(filesBelow(env.dataDir()), QStringList{});
    }

    // The paused notification says it as the window's runner does: the
    // count where the run stands (once the list is in) above the hint, also
    // when a file ends during the pause; resumed, the progress shows at once.
    void pausedNotificationKeepsTheCount_data()
    {
        QTest::addColumn<int>("pauseAfter"); // files finished when the user pauses; -1 before the start
        QTest::addColumn<ShownList>("whilePaused");
        QTest::addColumn<Shown>("resumed");
        const QString hint = t("Натиснете \"Пауза\" за продължаване");
        // Two notices are due: the press itself, with no count yet, and then the same title with
        // 0/2 once the listing has found both files. On resuming, the text is empty because no
        // file has finished.
        QTest::newRow("before the listing")
            << -1
            << ShownList{{t("⏸ На пауза"), hint}, {t("⏸ На пауза"), t("Сваляне 0/2 (0%)\n") + hint}}
            << Shown{t("Сваляне 0/2 (0%)"), QString()};
        QTest::newRow("after the first file")
            << 1 << ShownList{{t("⏸ На пауза"), t("Сваляне 1/2 (50%)\n") + hint}}
            << Shown{t("Сваляне 1/2 (50%)"), t("Пад 1")};
        // Nothing is left to wait for: the end is said all the same.
        QTest::newRow("during the last file")
            << 2
            << ShownList{{t("⏸ На пауза"), t("Сваляне 2/2 (100%)\n") + hint},
                         {t("Свалянето завърши ✓"), t("Всички файлове са запазени на устройството")}}
            << Shown{};
    }
    void pausedNotificationKeepsTheCount()
    {
        QFETCH(int, pauseAfter);
        QFETCH(ShownList, whilePaused);
        QFETCH(Shown, resumed);
        TestEnv env;
        StandIn pcloud;
        pcloud.add(QStringLiteral("Инструментали/Пад 1.mp3"));
        pcloud.add(QStringLiteral("Инструментали/Пад 2.mp3"));
        RecordingHost host;
        host.kinds = texts({"bgm"});
        DownloadTaskHandler &task = install(host);
        // Index of the first notice that belongs to the pause. It stays 0 when the pause comes
        // before the start, so that row compares everything shown.
        qsizetype pausedAt = 0;
        if (pauseAfter < 0) {
            task.onNotificationButtonPressed(QStringLiteral("btn_pause"));
        } else {
            host.onMessage = [&](const QVariantMap &message) {
                // A message without "current" reads as 0, and the check for "name" leaves out
                // messages that are not about a file. The paused check matters because the same
                // button resumes: a second press here would undo the pause.
                if (message.value(QStringLiteral("current")).toInt() == pauseAfter
                    && message.contains(QStringLiteral("name")) && !task.paused()) {
                    // Taken before the press, because the press adds its notice at once and that
                    // notice must be part of the compared range.
                    pausedAt = host.notifications.size();
                    task.onNotificationButtonPressed(QStringLiteral("btn_pause"));
                }
            };
        }
        task.onStart();
        QTRY_VERIFY_WITH_TIMEOUT(task.paused(), 10000);
        // Paused before the start, the listing's words do not replace the
        // pause either.
        QTRY_COMPARE_WITH_TIMEOUT(host.notifications.mid(pausedAt).size(), whilePaused.size(), 10000);
        QCOMPARE(host.notifications.mid(pausedAt), whilePaused);
        // Holds for the last row too, where the run has ended meanwhile: finishing does not clear
        // the pause.
        QVERIFY(task.paused());

        if (resumed.first.isEmpty()) // the run is over: a resume has nothing to show
            QTRY_COMPARE_WITH_TIMEOUT(host.stops, 1, 10000);
        // The press may add its notice at once, so the index is taken first. When nothing is
        // added, value() gives an empty pair, which is what the last row expects.
        const qsizetype resumedAt = host.notifications.size();
        task.onNotificationButtonPressed(QStringLiteral("btn_pause"));
        QCOMPARE(host.notifications.value(resumedAt), resumed);
        QTRY_COMPARE_WITH_TIMEOUT(host.stops, 1, 10000);
        QCOMPARE(host.notifications.last().first, t("Свалянето завърши ✓"));
        QCOMPARE(filesBelow(env.dataDir()), texts({"bgm_audio/Пад 1.mp3", "bgm_audio/Пад 2.mp3"}));
    }

    void pauseTogglesAndCancelButton()
    {
        RecordingHost host;
        DownloadTaskHandler &task = install(host);
        task.onNotificationButtonPressed(QStringLiteral("btn_pause"));
        // One button id serves both ways, so the second press takes back the first. No run is on,
        // so resuming has no progress to show.
        task.onNotificationButtonPressed(QStringLiteral("btn_pause"));
        QVERIFY(!task.paused());
        QCOMPARE(host.notifications.size(), 1); // only the pause shows a notice
        task.onNotificationButtonPressed(QStringLiteral("btn_cancel"));
        QVERIFY(task.cancelled());
    }

    void failureIsReportedAndStops()
    {
        TestEnv env;
        StandIn pcloud;
        pcloud.add(QStringLiteral("Инструментали/Пад.mp3"));
        // Must come before onStart, so that the run finds its data directory blocked from the
        // beginning.
        QVERIFY(blockDataDir(env.root()));

        RecordingHost host;
        host.kinds = texts({"bgm"});
        DownloadTaskHandler &task = install(host);
        task.onStart();
        QTRY_COMPARE_WITH_TIMEOUT(host.stops, 1, 10000);
        QVERIFY(!task.running());
        // The single message is the error itself: the run fails before it sends the start message
        // that the other tests see first.
        QCOMPARE(host.toMain.size(), 1);
        QVERIFY(host.toMain.first().contains(QStringLiteral("error")));
        QCOMPARE(host.notifications.last().first, t("Грешка при сваляне"));
        // The window and the notification must give the same reason, so the text is compared with
        // the message instead of a fixed wording.
        QCOMPARE(host.notifications.last().second, host.toMain.first().value(QStringLiteral("error")).toString());
    }
};

QTEST_GUILESS_MAIN(TestDownloadTask)
#include "test_download_task.moc"
