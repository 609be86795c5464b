// Files the players keep (downloads, decrypted copies, stream copies) that
// went bad, and songs of one name in two folders: the players fall back to
// the stream at once and say so once, and the next queue run makes it right.

#include "audio/audio_handler.h"
#include "audio/bgm_player.h"
#include "audio/mpv_engine.h"
#include "audio/pcloud_stream_source.h"
#include "crypto/decrypt_util.h"
#include "download/download_layout.h"
#include "download/download_queue.h"
#include "network/pcloud_service.h"
#include "platform/app_config.h"
#include "platform/app_paths.h"
#include "settings/settings_store.h"
#include "stand_in.h"
#include "test_env.h"

#include <QSignalSpy>

using namespace lumora;
using namespace lumora::test;

namespace {

// Damages files that the players or the download queue have stored, then checks what is played,
// what is reported and what the next queue run restores. A test lists the library, runs the queue
// to get real stored files, overwrites some of them and loads an item through a player. The path
// the engine has opened shows whether a local file or the stream was chosen. The stored downloads
// are encrypted, so their content is compared after decryption with the storage key. The empty
// result for an unreadable file makes such a comparison fail instead of stopping the run.
QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A failed QVERIFY in a helper records the failure but returns from the helper only, so the
// calling test goes on. The bytes are flushed when f closes at the end of the scope.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// The cast is unchecked and relies on both players running on an MpvEngine here.
QString openedPath(PlaybackEngine *e) { return static_cast<MpvEngine *>(e)->playerPath(); }

// An empty answer from runQueueToEnd counts as success.
bool runQueue(const QStringList &types) { return runQueueToEnd(types).isEmpty(); }

// How a stored file goes bad.
enum class Damage { cut, zeroed, foreignKey, garbageDecryptedCopy, garbageStreamCopy };

} // namespace

// The macro has to stand outside the unnamed namespace, and it lets the enum travel in a QTest
// column.
Q_DECLARE_METATYPE(Damage)

class TestStoredCopies : public QObject
{
    Q_OBJECT

private:
    QByteArray tone() const { return bytesOf(fixture(QStringLiteral("tone_2s.mp3"))); }

private slots:
    void badStoredFileFallsBackToTheStreamOnce_data()
    {
        QTest::addColumn<Damage>("damage");
        QTest::addColumn<bool>("background");
        // Tells whether the player must emit localCopyFailed for this damage.
        QTest::addColumn<bool>("reported");
        QTest::newRow("download cut short") << Damage::cut << false << true;
        QTest::newRow("download zeroed") << Damage::zeroed << false << true;
        QTest::newRow("download under another key") << Damage::foreignKey << false << true;
        QTest::newRow("background download cut short") << Damage::cut << true << true;
        QTest::newRow("stream copy that is not audio") << Damage::garbageStreamCopy << false << true;
        QTest::newRow("background stream copy not audio") << Damage::garbageStreamCopy << true << true;
        // A decrypted copy is made again from a sound download: nothing to say.
        QTest::newRow("decrypted copy that is not audio") << Damage::garbageDecryptedCopy << false << false;
    }

    void badStoredFileFallsBackToTheStreamOnce()
    {
        QFETCH(Damage, damage);
        QFETCH(bool, background);
        QFETCH(bool, reported);
        TestEnv env;
        StandIn pcloud;
        const QString relative = background ? QStringLiteral("Инструментали/Пад.mp3")
                                            : QStringLiteral("Аудио Библия/Битие/0001_Битие_01.mp3");
        pcloud.add(relative, tone());
        PCloudService service;
        const PCloudLibrary lib = wait(service.loadLibrary());
        // value(0) gives a default item for an empty list, where first() would be invalid.
        const BibleChapter item = background ? lib.bgmTracks.value(0) : lib.bibleChapters.value(0);
        const QString type = background ? DownloadLayout::kBgm : DownloadLayout::kBible;
        const QString stored = DownloadLayout::downloadedPath(item, type);

        // The stream copy rows skip the queue, so the damaged copy is the only stored file of the
        // item.
        if (damage != Damage::garbageStreamCopy) {
            QVERIFY(runQueue({type}));
            QVERIFY(QFileInfo::exists(stored));
        }
        const QByteArray html = "<html>gone</html>";
        switch (damage) {
        // Five bytes are missing at the end of the encrypted file.
        case Damage::cut: writeBytes(stored, bytesOf(stored).chopped(5)); break;
        // The size stays the same, so the length alone cannot give this damage away.
        case Damage::zeroed: writeBytes(stored, QByteArray(bytesOf(stored).size(), '\0')); break;
        // The file is whole and properly encrypted, but with a key of 32 letters k, so it does not
        // open with the storage key.
        case Damage::foreignKey: writeBytes(stored, DecryptUtil::encrypt(tone(), QByteArray(32, 'k'))); break;
        case Damage::garbageDecryptedCopy:
            // Written under the exact name a decrypted copy of this item has, next to a download
            // that is still sound.
            writeBytes(AppPaths::tempDir() + QLatin1Char('/') + DownloadLayout::decryptedTempName(item, type), html);
            break;
        case Damage::garbageStreamCopy: writeBytes(DownloadLayout::streamCopyPath(item, background), html); break;
        }

        PCloudStreamSource source(service,
                                  background ? PCloudStreamSource::Kind::background : PCloudStreamSource::Kind::main);
        SettingsStore prefs;
        BibleAudioHandler handler;
        BgmPlayer bgm;
        // The two players share no class but QObject here, so the spy connects by signal name,
        // which works for either.
        QObject *player = background ? static_cast<QObject *>(&bgm) : &handler;
        PlaybackEngine *engine = background ? bgm.engine() : handler.engine();
        // The spy has to exist before the first load, or the report would be missed.
        QSignalSpy failed(player, SIGNAL(localCopyFailed(QString, QString, QString)));
        const auto load = [&] {
            if (background) {
                wait(bgm.playTrack(0));
            } else {
                wait(handler.loadChapter(0));
            }
        };
        if (background) {
            wait(bgm.init(&prefs));
            // Switched on, under a Bible chapter that plays: a pick is heard.
            wait(bgm.setEnabled(true));
            wait(bgm.syncWithMainPlayer(true, PlaybackSource::bible));
            bgm.setOnlineList({item});
            bgm.setStreamSource(&source);
        } else {
            // The source is set before the item is loaded, because the fallback takes its link
            // from there.
            handler.setStreamSource(&source);
            handler.setPlaylist({item}, PlaybackSource::bible);
        }
        load();

        if (!reported) {
            QCOMPARE(failed.size(), 0);
            // The player opened a decrypted copy, and its bytes equal the tone, so the garbage was
            // replaced. The download itself stays in place.
            QVERIFY(openedPath(engine).contains(QStringLiteral("temp_")));
            QCOMPARE(bytesOf(openedPath(engine)), tone());
            QVERIFY(QFileInfo::exists(stored));
            return;
        }
        // At once by stream, with one word for the window.
        QVERIFY2(openedPath(engine).startsWith(QStringLiteral("http://127.0.0.1")), qPrintable(openedPath(engine)));
        QCOMPARE(failed.size(), 1);
        // The signal carries the item id, the display name and a reason, in that order.
        QCOMPARE(failed.first().at(0).toString(), item.id());
        QCOMPARE(failed.first().at(1).toString(), item.displayName());
        QVERIFY(!failed.first().at(2).toString().isEmpty());
        if (!background)
            QVERIFY(handler.isStreaming());
        // A stream copy has no download behind it, so the checks on setting aside and fetching
        // again do not apply.
        if (damage == Damage::garbageStreamCopy)
            return;

        // Set aside, not deleted; said once only.
        QVERIFY(!QFileInfo::exists(stored));
        QVERIFY(QFileInfo::exists(DownloadLayout::setAsidePath(stored)));
        // The bad file is out of the way now, so a second load must not raise a second report.
        load();
        QCOMPARE(failed.size(), 1);

        // The next queue run fetches it again, whole.
        QVERIFY(runQueue({type}));
        // Decrypting with the storage key and comparing with the tone proves that the new file is
        // whole, which its mere existence would not.
        QCOMPARE(DecryptUtil::decrypt(bytesOf(stored), AppConfig::storageKey()), tone());
    }

    void queueFetchesAgainAStoredFileThatCannotBeWhole()
    {
        TestEnv env;
        StandIn pcloud;
        pcloud.add(QStringLiteral("Хитове/Нови/Песен.mp3"), tone());
        pcloud.add(QStringLiteral("Хитове/Нови/Друга.mp3"), tone());
        PCloudService service;
        const PCloudLibrary lib = wait(service.loadLibrary());
        QVERIFY(runQueue({DownloadLayout::kWorship}));
        const QString cut = DownloadLayout::downloadedPath(lib.worshipSongs.value(0), DownloadLayout::kWorship);
        const QString sound = DownloadLayout::downloadedPath(lib.worshipSongs.value(1), DownloadLayout::kWorship);
        // Cut to the first 1000 bytes of the encrypted file. No player is involved, so the queue
        // has to notice this by itself.
        writeBytes(cut, bytesOf(cut).left(1000));
        // Counted after the first run, so that the difference below covers the second run alone.
        const int before = int(pcloud.server.requestPaths().size());

        QVERIFY(runQueue({DownloadLayout::kWorship}));
        QCOMPARE(DecryptUtil::decrypt(bytesOf(cut), AppConfig::storageKey()), tone());
        QCOMPARE(DecryptUtil::decrypt(bytesOf(sound), AppConfig::storageKey()), tone());
        // The listing, one link and one file: the sound one was not fetched.
        QCOMPARE(int(pcloud.server.requestPaths().size()) - before, 3);
    }

    void songsOfOneNameInTwoFoldersKeepTheirOwnAudio()
    {
        TestEnv env;
        StandIn pcloud;
        // Two different recordings, so the content shows whose audio ended up in which file.
        const QByteArray a = bytesOf(fixture(QStringLiteral("tone_2s.mp3")));
        const QByteArray b = bytesOf(fixture(QStringLiteral("tone_3s.mp3")));
        pcloud.add(QStringLiteral("Хитове/Нови/Песен.mp3"), a);
        pcloud.add(QStringLiteral("Хитове/Стари/Песен.mp3"), b);
        pcloud.add(QStringLiteral("Хитове/Стари/Друга.mp3"), a);
        PCloudService service;
        const PCloudLibrary lib = wait(service.loadLibrary());
        BibleChapter fromNew;
        BibleChapter fromOld;
        for (const BibleChapter &c : lib.worshipSongs) {
            if (c.displayName() == t("Песен"))
                (c.folderName() == t("Нови") ? fromNew : fromOld) = c;
        }
        // Guards against a song missing from the listing, which would leave a default item in the
        // checks below.
        QVERIFY(fromNew.hasPCloudFile() && fromOld.hasPCloudFile());
        // A file from before, stored under the shared name: nobody can tell
        // whose audio it is.
        const QString folder = env.dataDir() + QStringLiteral("/worship_audio/");
        writeBytes(folder + t("Песен.mp3"), DecryptUtil::encrypt(a, AppConfig::storageKey()));

        QVERIFY(runQueue({DownloadLayout::kWorship}));
        // Songs that share a name get the file id in brackets, so id 12 would give "Песен
        // [12].mp3".
        const QString newName = t("Песен [%1].mp3").arg(fromNew.pCloudFileId());
        const QString oldName = t("Песен [%1].mp3").arg(fromOld.pCloudFileId());
        // The unique song keeps its plain name, and the old shared file must be gone. The entry in
        // .notes also counts, because the comparison covers the whole folder.
        QStringList expected{QStringLiteral(".notes/same_names"), t("Друга.mp3"), newName, oldName};
        expected.sort();
        QCOMPARE(filesBelow(folder), expected);
        QCOMPARE(DecryptUtil::decrypt(bytesOf(folder + newName), AppConfig::storageKey()), a);
        QCOMPARE(DecryptUtil::decrypt(bytesOf(folder + oldName), AppConfig::storageKey()), b);

        // The lookup finds each one's own file again, and the player plays it.
        QCOMPARE(DownloadLayout::downloadedFileName(fromNew, DownloadLayout::kWorship), newName);
        QCOMPARE(DownloadLayout::downloadedFileName(fromOld, DownloadLayout::kWorship), oldName);
        PCloudStreamSource source(service, PCloudStreamSource::Kind::main);
        BibleAudioHandler h;
        h.setStreamSource(&source);
        h.setPlaylist({fromNew, fromOld}, PlaybackSource::worship);
        // Index 1 is loaded first and then 0, so each load has to find its own file and cannot
        // pass by keeping the one already open.
        wait(h.loadChapter(1));
        QCOMPARE(bytesOf(openedPath(h.engine())), b);
        wait(h.loadChapter(0));
        QCOMPARE(bytesOf(openedPath(h.engine())), a);
        QVERIFY(!h.isStreaming());

        // When the name is unique again, the song that stays takes back the
        // plain name.
        QVERIFY(QFile::remove(pcloud.root() + t("/Хитове/Стари/Песен.mp3")));
        QVERIFY(runQueue({DownloadLayout::kWorship}));
        // The download of the removed song stays under its bracketed name. The note of shared
        // names is gone, and the remaining song has moved from its bracketed name to the plain
        // one.
        expected = QStringList{t("Друга.mp3"), oldName, t("Песен.mp3")};
        expected.sort();
        QCOMPARE(filesBelow(folder), expected);
        // The content is still that of the song from Нови, so the plain name did not pick up the
        // other recording.
        QCOMPARE(DecryptUtil::decrypt(bytesOf(folder + t("Песен.mp3")), AppConfig::storageKey()), a);
    }
};

QTEST_GUILESS_MAIN(TestStoredCopies)
#include "test_stored_copies.moc"
