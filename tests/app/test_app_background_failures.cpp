// What the window says when background music cannot be had: a track with no
// link, a stream the server will not give, a local file gone or damaged. One
// notice for a run of failures (until a track sounds again, or the user asks
// for the music anew), another when every track failed and the music stopped
// trying; the engine's error stays in the log.

#include "app_fixture.h"
#include "audio/bgm_player.h"
#include "log_capture.h"
#include "settings/settings_keys.h"
#include "state/background_music.h"
#include "wait.h"

#include <QFile>

using namespace lumora;
using lumora::test::AppFixture;
using lumora::test::AppSetup;
using lumora::test::wait;

namespace {

BibleChapter bgmTrack(const QString &name, qint64 fileId)
{
    return BibleChapter(QStringLiteral("bgm-%1").arg(fileId), QString::number(fileId), QStringLiteral("Инструментали"),
                        name, QStringLiteral("Инструментали"), name, QString(), fileId);
}

const QString kOffline = QStringLiteral("сървърът не отговаря. Проверете връзката");

QString skipped(const QString &name, const QString &cause)
{
    return QStringLiteral("Фоновата музика прескочи „%1“: %2.").arg(name, cause);
}

QString stopped(const QString &cause) { return QStringLiteral("Фоновата музика не може да се зареди: %1.").arg(cause); }

bool logHas(const QString &part)
{
    for (const QString &line : std::as_const(test::capturedLog())) {
        if (line.contains(part))
            return true;
    }
    return false;
}

// The window over test engines (or libmpv on the null output) and stand-in
// media, background music switched on, three Bible chapters on the machine;
// records its notices.
struct Window
{
    explicit Window(bool realEngines = false)
        : fx(setup(realEngines))
        , posted(fx.state->notices(), &Notices::posted)
    {
        fx.prefs().setBool(SettingsKeys::bgmEnabled, true);
    }

    static AppSetup setup(bool realEngines)
    {
        AppSetup s;
        s.bible = test::localChapters(3, QStringLiteral("tone_20s.mp3"));
        s.fakeMedia = true;
        s.realEngines = realEngines;
        return s;
    }

    bool start() { return fx.start() && fx.settle(); }
    BackgroundMusic &music() const { return *fx.state->backgroundMusic(); }
    BgmPlayer &player() const { return music().player(); }

    // The Bible plays; the background player has done what that asked.
    bool playBible()
    {
        wait(fx.playback().selectChapter(0, PlaybackSource::bible));
        return QTest::qWaitFor([this] { return fx.handler().engine()->playing(); }, 10000) && settled();
    }

    bool settled() const
    {
        return QTest::qWaitFor(
            [this] { return !player().isLoading() && (!fx.bgmEngine || fx.bgmEngine->pendingOpens() == 0); }, 10000);
    }

    QStringList texts() const
    {
        QStringList out;
        for (const QList<QVariant> &args : posted)
            out << args.at(0).value<Notice>().text;
        return out;
    }

    AppFixture fx;
    QSignalSpy posted;
};

} // namespace

class TestAppBackgroundFailures : public QObject
{
    Q_OBJECT

private slots:
    void init() { test::startCapture(); }
    void cleanup() { test::stopCapture(); }

    // The first track tried cannot be had. With another track that plays,
    // the user learns which one was skipped and why; alone, that the music
    // cannot be had. One notice either way, and the log keeps the engine's
    // error.
    void aTrackThatCannotBeHadIsSaid_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("another");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<QString>("logged"); // empty: nothing from the engine
        struct Row
        {
            const char *way;
            const char *name;
            QString cause;
            QString logged;
        };
        const Row rows[] = {
            {"no link", "Тиха вода", kOffline, QString()},
            {"stream refused", "Тиха вода", QStringLiteral("сървърът не пусна записа"),
             QStringLiteral("[BGM] _loadCurrent error: cannot open the item: 404")},
            {"local file missing", "Липсваща", QStringLiteral("файлът липсва"),
             QStringLiteral("[BGM] _loadCurrent error: cannot open the item: no such file")},
            {"local file damaged", "Повредена", QStringLiteral("файлът не може да се отвори"),
             QStringLiteral("[BGM] _loadCurrent error: cannot open the item: not an audio file")},
        };
        for (const Row &r : rows) {
            const QString name = QString::fromUtf8(r.name);
            QTest::addRow("%s, next plays", r.way)
                << QString::fromLatin1(r.way) << true << skipped(name, r.cause) << r.logged;
            QTest::addRow("%s, alone", r.way) << QString::fromLatin1(r.way) << false << stopped(r.cause) << r.logged;
        }
    }

    void aTrackThatCannotBeHadIsSaid()
    {
        QFETCH(QString, way);
        QFETCH(bool, another);
        QFETCH(QString, notice);
        QFETCH(QString, logged);
        Window w;
        QVERIFY(w.start());
        test::TestEngine &engine = *w.fx.bgmEngine;
        test::FakeStreamSource &media = *w.fx.bgmMedia;
        const QString good = test::fixture(QStringLiteral("tone_20s.mp3"));
        media.links.insert(2, good);
        if (way == QLatin1String("no link") || way == QLatin1String("stream refused")) {
            if (way == QLatin1String("stream refused")) {
                media.links.insert(1, QStringLiteral("http://127.0.0.1:1/bad.mp3"));
                engine.failures.insert(QStringLiteral("http://127.0.0.1:1/bad.mp3"), QStringLiteral("404"));
            }
            ChapterList tracks{bgmTrack(QStringLiteral("Тиха вода"), 1)};
            if (another)
                tracks << bgmTrack(QStringLiteral("Утро"), 2);
            w.music().setOnlineList(tracks);
        } else {
            const bool missing = way == QLatin1String("local file missing");
            const QString bad = w.fx.env.root()
                                + (missing ? QStringLiteral("/Липсваща.mp3") : QStringLiteral("/Повредена.mp3"));
            if (!missing) {
                QFile f(bad);
                QVERIFY(f.open(QIODevice::WriteOnly));
                f.write("not music at all");
            }
            engine.failures.insert(bad, missing ? QStringLiteral("no such file") : QStringLiteral("not an audio file"));
            w.player().setLocalUris(another ? QStringList{bad, good} : QStringList{bad});
            // The failing one comes first, whatever the shuffle; chosen while
            // nothing plays.
            wait(w.player().playTrack(int(w.player().localTracks().indexOf(bad))));
        }
        QVERIFY(w.posted.isEmpty());

        QVERIFY(w.playBible());
        QCOMPARE(engine.playing(), another);
        if (another)
            QCOMPARE(engine.current(), good);
        QCOMPARE(w.texts(), QStringList{notice});
        QCOMPARE(w.posted.first().at(0).value<Notice>().kind, NoticeKind::Error);
        if (!logged.isEmpty())
            QVERIFY2(logHas(logged), qPrintable(test::capturedLog().join(QLatin1Char('\n'))));
    }

    // The same on libmpv: a local file that is gone, or that is no audio.
    void aLocalFileThatDoesNotOpenOnLibmpvIsSaid_data()
    {
        QTest::addColumn<bool>("missing");
        QTest::addColumn<QString>("notice");
        QTest::newRow("gone") << true << skipped(QStringLiteral("Липсваща"), QStringLiteral("файлът липсва"));
        QTest::newRow("damaged") << false
                                 << skipped(QStringLiteral("Повредена"), QStringLiteral("файлът не може да се отвори"));
    }

    void aLocalFileThatDoesNotOpenOnLibmpvIsSaid()
    {
        QFETCH(bool, missing);
        QFETCH(QString, notice);
        Window w(true);
        QVERIFY(w.start());
        const QString good = test::fixture(QStringLiteral("tone_20s.mp3"));
        const QString bad = w.fx.env.root()
                            + (missing ? QStringLiteral("/Липсваща.mp3") : QStringLiteral("/Повредена.mp3"));
        if (!missing) {
            QFile f(bad);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(4096, 'x'));
        }
        w.player().setLocalUris({bad, good});
        wait(w.player().playTrack(int(w.player().localTracks().indexOf(bad))));

        QVERIFY(w.playBible());
        QTRY_VERIFY(w.player().isCurrentlyPlaying());
        QCOMPARE(w.player().localTracks().at(w.player().currentIndex()), good);
        QCOMPARE(w.texts(), QStringList{notice});
        QVERIFY2(logHas(QStringLiteral("[BGM] _loadCurrent error: cannot open the item")),
                 qPrintable(test::capturedLog().join(QLatin1Char('\n'))));
    }

    // Offline, every track fails in turn: the user is told once that a
    // track was skipped and once that the music stopped, however often the
    // main player reports and the lists come again. Once a track has
    // sounded, the next failure is told again.
    void aRunOfFailuresIsSaidOnce()
    {
        Window w;
        QVERIFY(w.start());
        test::TestEngine &engine = *w.fx.bgmEngine;
        test::FakeStreamSource &media = *w.fx.bgmMedia;
        const ChapterList tracks{bgmTrack(QStringLiteral("Първа"), 1), bgmTrack(QStringLiteral("Втора"), 2),
                                 bgmTrack(QStringLiteral("Трета"), 3)};
        w.music().setOnlineList(tracks);
        QVERIFY(w.playBible());
        QVERIFY(!engine.playing());
        const QStringList once{skipped(QStringLiteral("Първа"), kOffline), stopped(kOffline)};
        QCOMPARE(w.texts(), once);

        // The Bible goes on reporting; a refresh gives the same list again.
        for (int ms = 1000; ms <= 5000; ms += 1000)
            w.fx.mainEngine->reportPosition(ms);
        w.music().setOnlineList(tracks);
        QVERIFY(w.settled());
        QCOMPARE(w.texts(), once);

        // The network is back, and the Bible's next report opens the first
        // track; the second will not open.
        const QString refused = QStringLiteral("http://127.0.0.1:1/two.mp3");
        media.links.insert(1, test::fixture(QStringLiteral("tone_20s.mp3")));
        media.links.insert(2, refused);
        media.links.insert(3, test::fixture(QStringLiteral("tone_5s.mp3")));
        engine.failures.insert(refused, QStringLiteral("404"));
        w.music().setOnlineList(tracks);
        w.fx.mainEngine->reportPosition(6000);
        QTRY_VERIFY(engine.playing());
        QCOMPARE(engine.current(), media.links.value(1));
        QCOMPARE(w.texts(), once);

        // It ends; the next one fails: a new run, told anew.
        engine.finish();
        QTRY_COMPARE(engine.current(), media.links.value(3));
        QVERIFY(w.settled());
        QVERIFY(engine.playing());
        QCOMPARE(w.texts(),
                 once + QStringList{skipped(QStringLiteral("Втора"), QStringLiteral("сървърът не пусна записа"))});
    }

    // During a run of failures the user asks for the music: picks a track,
    // switches the music off and on, resumes it by hand. What fails then is
    // the answer, and is told.
    void aUserAskingDuringARunIsAnswered_data()
    {
        QTest::addColumn<QString>("ask");
        QTest::addColumn<QStringList>("told");
        const QStringList again{skipped(QStringLiteral("Първа"), kOffline), stopped(kOffline)};
        QTest::newRow("a pick of the second track") << QStringLiteral("pick") << QStringList{stopped(kOffline)};
        QTest::newRow("switched off and on") << QStringLiteral("switched off and on") << again;
        QTest::newRow("resumed by hand") << QStringLiteral("resume") << again;
    }

    void aUserAskingDuringARunIsAnswered()
    {
        QFETCH(QString, ask);
        QFETCH(QStringList, told);
        Window w;
        QVERIFY(w.start());
        w.music().setOnlineList({bgmTrack(QStringLiteral("Първа"), 1), bgmTrack(QStringLiteral("Втора"), 2)});
        QVERIFY(w.playBible());
        const QStringList once{skipped(QStringLiteral("Първа"), kOffline), stopped(kOffline)};
        QCOMPARE(w.texts(), once);
        const qsizetype asked = w.fx.bgmMedia->asked.size();

        if (ask == QLatin1String("pick")) {
            w.music().playTrack(1);
        } else if (ask == QLatin1String("switched off and on")) {
            w.music().toggleEnabled();
            QTRY_VERIFY(!w.player().enabled());
            w.music().toggleEnabled();
        } else {
            w.music().togglePause();
        }
        QTRY_COMPARE(w.texts(), once + told);
        QVERIFY(w.settled());
        QCOMPARE(w.texts(), once + told);
        QVERIFY(w.fx.bgmMedia->asked.size() > asked);
        QVERIFY(!w.fx.bgmEngine->playing());
    }
    // A track that opened and sounded stops with an error (the server drops
    // the stream mid-track, the file turns out damaged further on). It is
    // skipped as one that did not open: the next track sounds, the user is
    // told once, the log keeps the engine's error, and the main player's
    // reports do not open the failed track again.
    void aTrackThatFailsWhileSoundingIsSkipped_data()
    {
        QTest::addColumn<bool>("another");
        QTest::addColumn<QStringList>("told");
        const QString cause = QStringLiteral("сървърът не пусна записа");
        QTest::newRow("another track plays") << true << QStringList{skipped(QStringLiteral("Първа"), cause)};
        QTest::newRow("the only track") << false << QStringList{stopped(cause)};
    }

    void aTrackThatFailsWhileSoundingIsSkipped()
    {
        QFETCH(bool, another);
        QFETCH(QStringList, told);
        Window w;
        QVERIFY(w.start());
        test::TestEngine &engine = *w.fx.bgmEngine;
        test::FakeStreamSource &media = *w.fx.bgmMedia;
        media.links.insert(1, test::fixture(QStringLiteral("tone_20s.mp3")));
        media.links.insert(2, test::fixture(QStringLiteral("tone_5s.mp3")));
        ChapterList tracks{bgmTrack(QStringLiteral("Първа"), 1)};
        if (another)
            tracks << bgmTrack(QStringLiteral("Втора"), 2);
        w.music().setOnlineList(tracks);
        QVERIFY(w.playBible());
        QTRY_VERIFY(engine.playing());
        QCOMPARE(engine.current(), media.links.value(1));
        engine.reportPosition(7000);
        QVERIFY(w.posted.isEmpty());

        const QString error = QStringLiteral("cannot open the item: Connection reset by peer");
        engine.stopWithError(error);
        if (another) {
            QTRY_COMPARE(engine.current(), media.links.value(2));
            QTRY_VERIFY(engine.playing());
            QCOMPARE(w.player().currentIndex(), 1);
        }
        QTRY_COMPARE(w.texts(), told);
        QVERIFY2(logHas(QStringLiteral("[BGM] playback error: ") + error),
                 qPrintable(test::capturedLog().join(QLatin1Char('\n'))));

        // The Bible goes on reporting: nothing opens the failed track again,
        // nor tells of it again.
        const qsizetype opens = engine.opened.size();
        for (int ms = 1000; ms <= 5000; ms += 1000)
            w.fx.mainEngine->reportPosition(ms);
        QVERIFY(w.settled());
        QCOMPARE(engine.opened.size(), opens);
        QCOMPARE(engine.opened.count(media.links.value(1)), 1);
        QCOMPARE(engine.playing(), another);
        QCOMPARE(w.texts(), told);
    }
};

QTEST_MAIN(TestAppBackgroundFailures)
#include "test_app_background_failures.moc"
