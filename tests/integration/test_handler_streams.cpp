/*
 * Checks which source the audio handler opens for a chapter that has a cloud file id: a downloaded
 * copy, a stream copy or a link. Each test fills a FakeStreamSource, hands it to the handler
 * before the playlist, and waits for a load or prefetch to end. The outcome is read from the path
 * the player opened, from what the source recorded and from the size of the link cache. The links
 * point to local fixture files, so the player needs no network.
 */
#include "audio/audio_handler.h"
#include "audio/mpv_engine.h"
#include "fake_stream_source.h"
#include "log_capture.h"
#include "platform/log.h"
#include "test_env.h"
#include "wait.h"

#include <QTest>
#include <QUrl>

using namespace lumora;
using lumora::test::FakeStreamSource;
using lumora::test::fixture;
using lumora::test::wait;

namespace {

// The seventh argument, where prefetchSkipsWhatItCannotUse puts a local path, stays empty. Such an
// item can be played only through its id or file id.
BibleChapter cloudItem(const QString &id, qint64 fileId)
{
    return BibleChapter(id, id, QStringLiteral("Битие"), id, QStringLiteral("Битие"), QStringLiteral("01"), QString(),
                        fileId);
}

QString linkTo(const QString &file) { return QUrl::fromLocalFile(fixture(file)).toString(); }

// The cast is unchecked and holds only while the handler's engine is an MpvEngine.
QString openedPath(BibleAudioHandler &h) { return static_cast<MpvEngine *>(h.engine())->playerPath(); }

} // namespace

// Items of the online library: downloaded copies, stream copies and links.
class TestHandlerStreams : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and cleanup() after it, so a test sees only its
    // own log lines.
    void init() { test::startCapture(); }
    void cleanup() { test::stopCapture(); }

    void onlyTheNewerOfTwoOverlappingLoadsOpens()
    {
        BibleAudioHandler h;
        FakeStreamSource source;
        source.links.insert(1, linkTo(QStringLiteral("tone_5s.mp3")));
        source.links.insert(2, linkTo(QStringLiteral("tone_3s.mp3")));
        // The older load gets its link after 400 ms, the newer after 100 ms. The stale link thus
        // arrives last and would replace the right file if the handler did not drop it.
        source.delayMs.insert(1, 400);
        source.delayMs.insert(2, 100);
        h.setStreamSource(&source);
        h.setPlaylist({cloudItem(QStringLiteral("one"), 1), cloudItem(QStringLiteral("two"), 2)},
                      PlaybackSource::bible);

        auto first = h.loadChapter(0);
        wait(h.loadChapter(1));
        // The overtaken load must still come to an end, and only after its late link has arrived
        // do the checks mean anything.
        wait(std::move(first));
        QTest::qWait(100);
        QVERIFY(openedPath(h).endsWith(QStringLiteral("tone_3s.mp3")));
        QCOMPARE(source.copiesStarted, QList<QString>{linkTo(QStringLiteral("tone_3s.mp3"))});
        QVERIFY(h.isStreaming());
        // Only the newer load kept its link; the stale one gave up after its wait.
        QCOMPARE(h.urlCacheSize(), 1);
    }

    void downloadedCopyWinsOverCachedLink()
    {
        BibleAudioHandler h;
        FakeStreamSource source;
        source.links.insert(7, linkTo(QStringLiteral("tone_5s.mp3")));
        h.setStreamSource(&source);
        h.setPlaylist({cloudItem(QStringLiteral("ch"), 7)}, PlaybackSource::bible);
        wait(h.prefetchUrl(0));
        QCOMPARE(h.urlCacheSize(), 1);
        // Added after the prefetch, so the load has both a cached link and a downloaded copy to
        // choose from.
        source.downloaded.insert(QStringLiteral("ch"), fixture(QStringLiteral("tone_2s.mp3")));
        wait(h.loadChapter(0));
        QVERIFY(openedPath(h).endsWith(QStringLiteral("tone_2s.mp3")));
        QVERIFY(!h.isStreaming());
        QCOMPARE(source.decryptions, 1);
        QCOMPARE(source.asked.size(), 1); // the prefetch only
    }

    void streamCopyOpensWithoutAskingServer()
    {
        BibleAudioHandler h;
        FakeStreamSource source;
        source.streamCopies.insert(QStringLiteral("ch"), fixture(QStringLiteral("tone_20s.mp3")));
        h.setStreamSource(&source);
        h.setPlaylist({cloudItem(QStringLiteral("ch"), 9)}, PlaybackSource::worship);
        // The start position is given in seconds, while the engine reports milliseconds: 4.5
        // becomes 4500, with 30 ms allowed either way.
        wait(h.loadChapter(0, 4.5));
        QVERIFY(openedPath(h).endsWith(QStringLiteral("tone_20s.mp3")));
        QVERIFY(source.asked.isEmpty());
        // A stream copy counts as streaming although it is a local file; a downloaded copy does
        // not.
        QVERIFY(h.isStreaming());
        QTRY_VERIFY(qAbs(h.engine()->position() - 4500) <= 30);
    }

    void linkOpensAtInitialPosition()
    {
        BibleAudioHandler h;
        FakeStreamSource source;
        source.links.insert(3, linkTo(QStringLiteral("tone_60s.mp3")));
        h.setStreamSource(&source);
        h.setPlaylist({cloudItem(QStringLiteral("c"), 3)}, PlaybackSource::bible);
        wait(h.loadChapter(0, 30));
        QTRY_VERIFY(qAbs(h.engine()->position() - 30000) <= 30);
        // Loading at a position only prepares the chapter; playback does not start by itself.
        QVERIFY(!h.engine()->playing());
    }

    void missingLinkIsLoggedAndKeepsEngine()
    {
        BibleAudioHandler h;
        FakeStreamSource source;
        h.setStreamSource(&source);
        h.setPlaylist({cloudItem(QStringLiteral("Битие 01"), 5)}, PlaybackSource::bible);
        // The source has no link for file id 5. The load must still finish, open nothing and leave
        // no empty entry in the cache.
        wait(h.loadChapter(0));
        QCOMPARE(test::capturedLog().last(), QStringLiteral("[Handler] getStreamUrl NULL: Битие 01"));
        QVERIFY(openedPath(h).isEmpty());
        QCOMPARE(h.urlCacheSize(), 0);
    }

    void cacheKeepsSixtyNewestLinks()
    {
        BibleAudioHandler h;
        FakeStreamSource source;
        ChapterList list;
        for (int i = 1; i <= 61; ++i) {
            source.links.insert(i, linkTo(QStringLiteral("tone_1s.mp3")));
            list << cloudItem(QStringLiteral("c%1").arg(i), i);
        }
        h.setStreamSource(&source);
        h.setPlaylist(list, PlaybackSource::bible);
        // Each load is awaited before the next, so the links enter the cache in playlist order and
        // index 0 holds the oldest.
        for (int i = 0; i < 61; ++i)
            wait(h.loadChapter(i));
        QCOMPARE(h.urlCacheSize(), 60);
        source.asked.clear();
        // Index 1 carries file id 2, the oldest link left. It is tried before index 0, because
        // loading that one adds a link to a full cache and pushes another out.
        wait(h.loadChapter(1)); // still cached
        QVERIFY(source.asked.isEmpty());
        wait(h.loadChapter(0)); // pushed out by the 61st
        QCOMPARE(source.asked, QList<qint64>{1});
        h.clearUrlCache();
        QCOMPARE(h.urlCacheSize(), 0);
    }

    void prefetchSkipsWhatItCannotUse()
    {
        BibleAudioHandler h;
        FakeStreamSource source;
        source.links.insert(4, linkTo(QStringLiteral("tone_1s.mp3")));
        h.setStreamSource(&source);
        h.setPlaylist({cloudItem(QStringLiteral("a"), 4),
                       BibleChapter(QStringLiteral("l"), QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("l"),
                                    QStringLiteral("A"), QStringLiteral("1"), fixture(QStringLiteral("tone_1s.mp3")))},
                      PlaybackSource::bible);
        wait(h.prefetchUrl(-1));
        // The playlist has two items, so 2 is the first index past its end, as -1 is the last
        // before its start.
        wait(h.prefetchUrl(2));
        wait(h.prefetchUrl(1)); // no pCloud id
        QVERIFY(source.asked.isEmpty());
        wait(h.prefetchUrl(0));
        wait(h.prefetchUrl(0)); // already cached
        // Two prefetches of the same item led to one question, so the second was answered from the
        // cache.
        QCOMPARE(source.asked, QList<qint64>{4});
        QCOMPARE(h.urlCacheSize(), 1);
    }
};

QTEST_GUILESS_MAIN(TestHandlerStreams)
#include "test_handler_streams.moc"
