// What the window says when nothing can sound: the notice, the play button's
// state and the log, over the test engine and over libmpv with no device.
#include "app_fixture.h"
#include "log_capture.h"
#include "settings/settings_keys.h"
#include "state/playback_failure.h"
#include "wait.h"

#include <QFile>

using namespace lumora;
using lumora::test::AppFixture;
using lumora::test::AppSetup;
using lumora::test::localChapter;
using lumora::test::localChapters;
using lumora::test::pcloudChapter;

namespace {

bool logHas(const QString &part)
{
    for (const QString &line : std::as_const(test::capturedLog())) {
        if (line.contains(part))
            return true;
    }
    return false;
}

// Starts the window's state, picks the first Bible chapter and returns the
// first notice that follows (an empty one when none came).
Notice firstNoticeOfAPick(AppFixture &fx)
{
    if (!fx.start() || !fx.settle())
        return {};
    QSignalSpy posted(fx.state->notices(), &Notices::posted);
    fx.playback().select(0, Source::Bible);
    if (posted.isEmpty() && !QTest::qWaitFor([&posted] { return !posted.isEmpty(); }, 10000))
        return {};
    return posted.first().at(0).value<Notice>();
}

// A chapter on the machine, then one on pCloud that no link can be had for.
AppSetup localThenUnreachable()
{
    AppSetup setup;
    setup.bible = ChapterList{localChapter(0), pcloudChapter(1)};
    setup.fakeMedia = true; // no link for any file
    return setup;
}

// Starts the window's state and plays the first chapter, the one on the machine.
bool playTheLocalChapter(AppFixture &fx)
{
    if (!fx.start() || !fx.settle())
        return false;
    test::wait(fx.playback().selectChapter(0, PlaybackSource::bible));
    return fx.mainEngine->playing();
}

} // namespace

class TestAppFailures : public QObject
{
    Q_OBJECT

private slots:
    void init() { test::startCapture(); }
    void cleanup()
    {
        test::stopCapture();
        qunsetenv("LUMORA_AUDIO_OUTPUT");
    }

    // A pick that cannot sound: one error notice naming the cause, the
    // button back on play, the engine's reason in the log.
    void pickThatCannotSound_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("notice");
        QTest::newRow("missing file") << "missing"
                                      << "Файлът на „Битие 2“ липсва.";
        QTest::newRow("file that will not open") << "unreadable"
                                                 << "Файлът на „Битие 2“ не може да се отвори.";
        QTest::newRow("no link from the server")
            << "nolink"
            << "Сървърът не отговаря: „Изход 2“ не може да се зареди. Проверете връзката.";
        QTest::newRow("stream refused") << "refused"
                                        << "Сървърът не пусна „Изход 2“. Опитайте пак по-късно.";
        QTest::newRow("no audio device after the open") << "device"
                                                        << "Няма звуково устройство: „Битие 2“ не може да прозвучи.";
    }

    void pickThatCannotSound()
    {
        QFETCH(QString, kind);
        QFETCH(QString, notice);
        const bool online = kind == QLatin1String("nolink") || kind == QLatin1String("refused");
        ChapterList bible;
        for (int i = 0; i < 3; ++i)
            bible << (online ? pcloudChapter(i) : localChapter(i));
        AppSetup setup;
        setup.bible = bible;
        setup.fakeMedia = online;
        AppFixture fx(setup);
        QVERIFY(fx.start());
        QVERIFY(fx.settle());

        QString engineReason;
        if (kind == QLatin1String("missing")) {
            bible[1] = localChapter(1, QStringLiteral("Битие"), QStringLiteral("no_such_file.mp3"));
            fx.lists().replace(bible, PlaybackSource::bible);
            engineReason = QStringLiteral("loading failed");
            fx.mainEngine->failures[bible[1].audioUriStr()] = engineReason;
        } else if (kind == QLatin1String("unreadable")) {
            engineReason = QStringLiteral("unrecognized file format");
            fx.mainEngine->failures[bible[1].audioUriStr()] = engineReason;
        } else if (kind == QLatin1String("refused")) {
            fx.mainMedia->anyLink = QStringLiteral("http://127.0.0.1:1/refused.mp3");
            engineReason = QStringLiteral("loading failed");
            fx.mainEngine->failures[fx.mainMedia->anyLink] = engineReason;
        }
        // "nolink": the stand-in has no link for any file.

        QSignalSpy posted(fx.state->notices(), &Notices::posted);
        fx.playback().select(1, Source::Bible);
        if (kind == QLatin1String("device")) {
            // The pick shows as playing at once; the device fails once the
            // item is open and sounds.
            QTRY_VERIFY(fx.mainEngine->playing());
            engineReason = QStringLiteral("cannot open the item: audio output initialization failed");
            fx.mainEngine->stopWithError(engineReason);
        }
        QTRY_COMPARE(posted.count(), 1);
        const Notice shown = fx.state->notices()->last();
        QCOMPARE(shown.kind, NoticeKind::Error);
        QCOMPARE(shown.text, notice);
        QVERIFY(!fx.playback().isPlaying());
        QVERIFY(!fx.handler().isPlaying());
        if (!engineReason.isEmpty())
            QVERIFY2(logHas(engineReason), qPrintable(test::capturedLog().join(QLatin1Char('\n'))));

        // Pressing play again starts nothing and says so again.
        fx.playback().playPause();
        QTRY_COMPARE(posted.count(), 2);
        QVERIFY(!fx.playback().isPlaying());
        QCOMPARE(fx.state->notices()->last().text, notice);
    }

    // The user goes from a chapter on the machine to one whose link cannot
    // be had. The window names the new chapter and says it cannot be
    // loaded; the chapter before must not sound on under that name, whether
    // it was paused (the play after the load would resume it) or playing.
    void failedLoadSilencesTheItemBefore_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("wasPlaying");
        for (const char *way : {"pick", "skip", "history", "favourite"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1 while paused").arg(QLatin1String(way))))
                << QString::fromLatin1(way) << false;
            QTest::newRow(qPrintable(QStringLiteral("%1 while playing").arg(QLatin1String(way))))
                << QString::fromLatin1(way) << true;
        }
    }

    void failedLoadSilencesTheItemBefore()
    {
        QFETCH(QString, way);
        QFETCH(bool, wasPlaying);
        AppFixture fx(localThenUnreachable());
        QVERIFY(playTheLocalChapter(fx));
        if (!wasPlaying) {
            fx.playback().pause();
            QTRY_VERIFY(!fx.playback().isPlaying());
        }

        QSignalSpy posted(fx.state->notices(), &Notices::posted);
        if (way == QLatin1String("pick")) {
            test::wait(fx.playback().selectChapter(1, PlaybackSource::bible));
        } else if (way == QLatin1String("skip")) {
            fx.playback().skipNext();
            QTRY_COMPARE(fx.handler().currentItemId(), pcloudChapter(1).id());
        } else if (way == QLatin1String("history")) {
            const BibleChapter entry(QStringLiteral("x"), QString(), QStringLiteral("Изход"),
                                     pcloudChapter(1).displayName(), QStringLiteral("Изход"), QString());
            test::wait(fx.playback().playFromHistoryTask(entry, 12.0));
        } else {
            test::wait(fx.playback().playFavoriteTask(pcloudChapter(1), 12.0));
        }
        QCOMPARE(fx.handler().currentItemId(), pcloudChapter(1).id());
        QTRY_COMPARE(posted.count(), 1);
        QCOMPARE(fx.state->notices()->last().kind, NoticeKind::Error);
        QVERIFY2(!fx.mainEngine->playing(), "the chapter before sounds under the new one's name");
        QTRY_VERIFY(!fx.playback().isPlaying());

        // Play pressed again says why once more and still plays nothing.
        fx.playback().playPause();
        QTRY_COMPARE(posted.count(), 2);
        QVERIFY(!fx.mainEngine->playing());
        QVERIFY(!fx.playback().isPlaying());
    }

    // An item of pCloud could not be had when it was loaded (the server did
    // not answer): the restored chapter at start, or one the user picked.
    // The link can be had now; the play pressed then tries the item again,
    // from the second it was to start at, instead of refusing for good.
    void playTriesAFailedItemAgain_data()
    {
        QTest::addColumn<bool>("picked");
        QTest::addColumn<qint64>("startMs");
        QTest::newRow("restored at start") << false << qint64(12000);
        QTest::newRow("picked") << true << qint64(0);
    }

    void playTriesAFailedItemAgain()
    {
        QFETCH(bool, picked);
        QFETCH(qint64, startMs);
        AppSetup setup;
        setup.bible = ChapterList{pcloudChapter(0), pcloudChapter(1)};
        setup.fakeMedia = true; // no link for any file yet
        AppFixture fx(setup);
        fx.prefs().setString(SettingsKeys::lastChapterNameBible, pcloudChapter(1).displayName());
        fx.prefs().setDouble(SettingsKeys::lastPositionBible, 12.0);
        QVERIFY(fx.start());
        QVERIFY(fx.settle());
        QSignalSpy posted(fx.state->notices(), &Notices::posted);
        if (picked) {
            test::wait(fx.playback().selectChapter(1, PlaybackSource::bible));
            QTRY_COMPARE(posted.count(), 1);
        }
        QCOMPARE(fx.handler().currentItemId(), pcloudChapter(1).id());
        QVERIFY(fx.mainEngine->opened.isEmpty());

        const QString link = test::fixture(QStringLiteral("tone_20s.mp3"));
        fx.mainMedia->anyLink = link;
        fx.playback().playPause();
        QTRY_VERIFY(fx.mainEngine->playing());
        QCOMPARE(fx.mainEngine->opened, QStringList{link});
        QCOMPARE(fx.mainEngine->position(), startMs);
        QCOMPARE(fx.handler().currentItemId(), pcloudChapter(1).id());
        QVERIFY(fx.playback().isPlaying());
    }

    // Play tries the failed item again, and the user picks another before
    // that retry's item is open: the pick plays, the retry neither sounds
    // nor says anything.
    void aPickOvertakesARetry_data()
    {
        QTest::addColumn<bool>("linkHeld");
        QTest::addColumn<bool>("retryLinkLast");
        QTest::newRow("while the retry waits for its link") << true << false;
        QTest::newRow("the retry's link comes after the pick's") << true << true;
        QTest::newRow("while the retry's item opens") << false << false;
    }

    void aPickOvertakesARetry()
    {
        QFETCH(bool, linkHeld);
        QFETCH(bool, retryLinkLast);
        AppSetup setup;
        setup.bible = ChapterList{pcloudChapter(0), pcloudChapter(1), pcloudChapter(2)};
        setup.fakeMedia = true; // no link for any file yet
        AppFixture fx(setup);
        fx.prefs().setString(SettingsKeys::lastChapterNameBible, pcloudChapter(1).displayName());
        QVERIFY(fx.start());
        QVERIFY(fx.settle());
        QCOMPARE(fx.handler().currentItemId(), pcloudChapter(1).id());
        QVERIFY(fx.mainEngine->opened.isEmpty());

        // The network is back.
        const QString retried = test::fixture(QStringLiteral("tone_20s.mp3"));
        const QString picked = test::fixture(QStringLiteral("tone_60s.mp3"));
        fx.mainMedia->links.insert(pcloudChapter(1).pCloudFileId(), retried);
        fx.mainMedia->links.insert(pcloudChapter(2).pCloudFileId(), picked);
        fx.mainMedia->holdLinks = linkHeld;
        fx.mainEngine->holdOpens = !linkHeld;
        // Held links are answered together, in the order asked; this one
        // keeps the retry's answer back until the pick's is in.
        if (retryLinkLast)
            fx.mainMedia->delayMs.insert(pcloudChapter(1).pCloudFileId(), 400);
        QSignalSpy posted(fx.state->notices(), &Notices::posted);
        const qsizetype askedBefore = fx.mainMedia->asked.size();
        const int answeredBefore = fx.mainMedia->answered;

        fx.playback().playPause();
        if (linkHeld)
            QTRY_COMPARE(fx.mainMedia->asked.size(), askedBefore + 1);
        else
            QTRY_COMPARE(fx.mainEngine->opened, QStringList{retried});
        fx.playback().select(2, Source::Bible);
        if (linkHeld) {
            QTRY_COMPARE(fx.mainMedia->asked.size(), askedBefore + 2);
            fx.mainMedia->releaseLinks();
        } else {
            QTRY_COMPARE(fx.mainEngine->pendingOpens(), 2);
            fx.mainEngine->release();
        }

        QTRY_VERIFY(fx.mainEngine->playing());
        if (retryLinkLast)
            QTRY_COMPARE(fx.mainMedia->answered, answeredBefore + 2);
        QVERIFY(fx.settle());
        QCOMPARE(fx.mainEngine->current(), picked);
        QVERIFY(fx.mainEngine->playing());
        QCOMPARE(fx.handler().currentItemId(), pcloudChapter(2).id());
        QCOMPARE(fx.playback().currentChapterValue().id(), pcloudChapter(2).id());
        QVERIFY(fx.playback().isPlaying());
        // Streaming is said; no failure is.
        for (const QList<QVariant> &args : posted)
            QVERIFY2(args.at(0).value<Notice>().kind != NoticeKind::Error, qPrintable(args.at(0).value<Notice>().text));
    }

    // A chapter plays to its end and the next one cannot be had: the user,
    // who was listening, is told why nothing follows, as after a pick.
    void nextAfterAnEndThatCannotBeHadIsSaid()
    {
        AppFixture fx(localThenUnreachable());
        QVERIFY(playTheLocalChapter(fx));
        QSignalSpy posted(fx.state->notices(), &Notices::posted);
        fx.mainEngine->finish();
        QTRY_COMPARE(fx.handler().currentItemId(), pcloudChapter(1).id());
        QTRY_COMPARE(posted.count(), 1);
        const Notice shown = fx.state->notices()->last();
        QCOMPARE(shown.kind, NoticeKind::Error);
        QVERIFY2(shown.text.contains(pcloudChapter(1).displayName()), qPrintable(shown.text));
        QVERIFY(!fx.mainEngine->playing());
        QVERIFY(!fx.playback().isPlaying());
    }

    // A failure of an earlier pick that a newer one overtook says nothing.
    void overtakenFailureIsSilent()
    {
        ChapterList bible = localChapters(3);
        // Its own file, so that only the first pick fails.
        bible[0] = localChapter(0, QStringLiteral("Битие"), QStringLiteral("tone_2s.mp3"));
        AppFixture fx(bible);
        QVERIFY(fx.start());
        QVERIFY(fx.settle());
        fx.mainEngine->holdOpens = true;
        fx.mainEngine->failures[bible.at(0).audioUriStr()] = QStringLiteral("loading failed");
        QSignalSpy posted(fx.state->notices(), &Notices::posted);
        fx.playback().select(0, Source::Bible);
        fx.playback().select(2, Source::Bible);
        QTRY_COMPARE(fx.mainEngine->pendingOpens(), 2);
        fx.mainEngine->release();
        QTRY_VERIFY(fx.playback().isPlaying());
        QCOMPARE(posted.count(), 0);
    }

    // libmpv on an audio output that does not exist: the pick is said to
    // have failed, and nothing shows as playing.
    void noAudioDevice()
    {
        qputenv("LUMORA_AUDIO_OUTPUT", "lumora-no-such-output");
        AppSetup setup;
        setup.bible = localChapters(2);
        setup.realEngines = true;
        AppFixture fx(setup);
        const Notice shown = firstNoticeOfAPick(fx);
        QCOMPARE(shown.kind, NoticeKind::Error);
        QCOMPARE(shown.text, QStringLiteral("Няма звуково устройство: „Битие 1“ не може да прозвучи."));
        QTRY_VERIFY(!fx.playback().isPlaying());
        QVERIFY(!fx.state->engine()->playing());
        QVERIFY2(logHas(QStringLiteral("audio output initialization failed")),
                 qPrintable(test::capturedLog().join(QLatin1Char('\n'))));
    }

    // The refresh and the stream both meet a closed port: a pCloud chapter
    // picked then cannot be had, and the notice says the server is not there.
    void serverUnreachable()
    {
        AppFixture fx(ChapterList{pcloudChapter(0), pcloudChapter(1)});
        const Notice shown = firstNoticeOfAPick(fx);
        QCOMPARE(shown.kind, NoticeKind::Error);
        QVERIFY2(shown.text.startsWith(QStringLiteral("Сървърът не отговаря: „Изход 1“")), qPrintable(shown.text));
        QVERIFY(!fx.playback().isPlaying());
        QVERIFY(fx.mainEngine->opened.isEmpty());
    }
};

QTEST_MAIN(TestAppFailures)
#include "test_app_failures.moc"
