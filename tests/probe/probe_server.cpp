// The server part of the hardening probe (tests/probe/run.sh runs it):
//   probe_server faults                      the fault table against the stand-in, in process
//   probe_server make-library <dir>          the library the kill -9 rounds serve
//   probe_server worker <op> <library>       repeats one operation until killed
//   probe_server verify <op> <library>       judges what a killed worker left
// Operations: download, stream-copy, decrypt, playlist-save, progress-save.
// The folders come from LUMORA_DATA_DIR, LUMORA_CACHE_DIR, LUMORA_CONFIG_DIR;
// the server from LUMORA_PCLOUD_API and LUMORA_PCLOUD_CODE.
// Every judged case prints "survived <case>" or "lost <case>: <why>".

#include "audio/pcloud_stream_source.h"
#include "crypto/decrypt_util.h"
#include "database/player_db.h"
#include "download/download_layout.h"
#include "download/download_queue.h"
#include "download/leftover_files.h"
#include "fake_pcloud_server.h"
#include "network/pcloud_service.h"
#include "platform/app_config.h"
#include "platform/app_paths.h"
#include "platform/time_scale.h"
#include "settings/settings_keys.h"
#include "settings/settings_store.h"
#include "test_env.h"
#include "wait.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <sqlite3.h>
#include <sys/resource.h>

using namespace lumora;
using fake::Fault;

namespace {

// Runs one of four commands chosen by the first argument. The faults command drives listings,
// links, downloads and stream copies against an in-process server and counts every verdict through
// judge(). The kill rounds use separate processes: a worker repeats one operation without end, and
// a later verify looks at the files it left. Those two share nothing but the folders, the library
// and the operation name, so verify rebuilds the expected content from fixed rules. Network work
// runs through finishes(), which turns the event loop and limits the wait. The three counters keep
// tried equal to survived plus lost.
int g_tried = 0;
int g_survived = 0;
int g_lost = 0;

// An empty reason means the case survived. The flush puts each verdict out at once, so that
// earlier ones are not lost in a buffer if the process ends abruptly.
void judge(const QString &name, const QString &why)
{
    ++g_tried;
    if (why.isEmpty()) {
        ++g_survived;
        std::printf("survived %s\n", qPrintable(name));
    } else {
        ++g_lost;
        std::printf("lost %s: %s\n", qPrintable(name), qPrintable(why));
    }
    std::fflush(stdout);
}

// A missing file and an empty one look the same here, so the checks on stored files ask for
// existence first.
QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

// Four header bytes and then size copies of one letter: i = 1 and size 60000 give 60004 bytes
// ending in b. A neighbouring i gives another letter, so mixed-up songs show.
QByteArray songBytes(int i, int size) { return QByteArrayLiteral("ID3\x04") + QByteArray(size, char('a' + i % 26)); }

// Hidden files are included, or the entries under .notes would go unseen. The order is that of the
// directory walk, so callers must not rely on it.
QStringList filesBelow(const QString &root)
{
    QStringList out;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        out.append(QDir(root).relativeFilePath(it.next()));
    return out;
}

// Returns the error text, and an empty string on success. The output is written only when
// decryption succeeds.
QString decryptedOrEmpty(const QByteArray &stored, QByteArray *plain)
{
    try {
        *plain = DecryptUtil::decrypt(stored, AppConfig::storageKey());
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

// Runs a task with a bound; false when it did not end in time (a hang).
bool finishes(QCoro::Task<void> task, int boundMs, QString *error)
{
    bool done = false;
    // The task and the pointers are passed as parameters, because a coroutine keeps its parameters
    // in its own frame while the captures of this temporary lambda would be gone after the first
    // suspension. An exception is kept as text and counts as an end, so a failed task is not taken
    // for a hang.
    [](QCoro::Task<void> t, bool *d, QString *e) -> QCoro::Task<> {
        try {
            co_await std::move(t);
        } catch (const std::exception &ex) {
            *e = QString::fromUtf8(ex.what());
        }
        *d = true;
    }(std::move(task), &done, error);
    QElapsedTimer clock;
    clock.start();
    // The tasks need the event loop to move on, so the wait has to process events and cannot
    // sleep.
    while (!done && clock.elapsed() < boundMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done;
}

// Turns a task with a result into the void task that finishes() takes. The result is written only
// when the inner task completes, so after a failure *out keeps its old value.
QCoro::Task<void> listInto(PCloudService &s, PCloudLibrary *out) { *out = co_await s.loadLibrary(); }
QCoro::Task<void> linkInto(PCloudService &s, qint64 id, QString *out) { *out = co_await s.getStreamUrl(id); }

// --- the fault table ---------------------------------------------------------

struct Row
{
    QString name;
    Fault fault;
};

// The kinds are refusals in the reply, HTTP errors, silence at several points, broken transfers
// and replies with status 200 whose body is wrong.
QList<Row> faultRows()
{
    return {
        {QStringLiteral("result 7001"), Fault::errorResult(7001)},
        {QStringLiteral("result 2009"), Fault::errorResult(2009)},
        {QStringLiteral("result 5002"), Fault::errorResult(5002)},
        {QStringLiteral("malformed JSON"), Fault::malformedJson()},
        {QStringLiteral("HTTP 500"), Fault::httpStatus(500)},
        {QStringLiteral("HTTP 502"), Fault::httpStatus(502)},
        {QStringLiteral("HTTP 503"), Fault::httpStatus(503)},
        {QStringLiteral("stall before headers"), Fault::stall()},
        {QStringLiteral("stall after headers"), Fault::stallAfterHeaders(0)},
        {QStringLiteral("stall mid-body"), Fault::stallAfterHeaders(40)},
        {QStringLiteral("cut body"), Fault::cutShort()},
        {QStringLiteral("reset"), Fault::resetMidway()},
        {QStringLiteral("no length"), Fault::noLength()},
        {QStringLiteral("empty 200"), Fault::withBody({})},
        {QStringLiteral("error page 200"), Fault::withBody("<html>busy</html>")},
        {QStringLiteral("zeros 200"), Fault::withBody(QByteArray(2048, '\0'))},
        {QStringLiteral("slow trickle"), Fault::trickle(5000, 10)},
    };
}

// Starts a server on the given folder and points the environment at it. The variables belong to
// the whole process, so each new Server replaces the address of the one before; it is created
// ahead of the PCloudService that is to use it.
struct Server
{
    explicit Server(const QString &root)
        : server(root)
    {
        server.listen();
        qputenv("LUMORA_PCLOUD_API", server.apiUrl().toUtf8());
        qputenv("LUMORA_PCLOUD_CODE", server.code().toUtf8());
    }
    fake::FakePCloudServer server;
};

void faultTable()
{
    // 30 s of silence take 0.6 s; connect limits shrink alike.
    TimeScale::setFactor(0.02);
    // Milliseconds of real time, read from a plain clock. The scaled limits lie far below it, so
    // reaching the bound means a hang and not a slow time-out.
    const int bound = 20000;
    const QStringList targets{QStringLiteral("listing"), QStringLiteral("audio link"), QStringLiteral("file link"),
                              QStringLiteral("download"), QStringLiteral("stream copy")};
    for (const QString &target : targets) {
        for (const Row &row : faultRows()) {
            // Every pair of target and fault gets its own folders and server, which makes 5 times
            // 17 = 85 independent cases.
            test::TestEnv env;
            const QString root = env.root() + QStringLiteral("/library");
            const QByteArray bytes = songBytes(1, 60000);
            writeFile(root + QStringLiteral("/Хитове/Нови/Песен.mp3"), bytes);
            writeFile(root + QStringLiteral("/Хитове/Нови/Друга.mp3"), songBytes(2, 100));
            Server stand(root);
            PCloudService service;
            PCloudLibrary lib;
            QString error;
            // This listing runs before the fault is queued, because the cases need a real file id.
            finishes(listInto(service, &lib), bound, &error);
            BibleChapter song;
            // Chosen by name, since its place in the list depends on the sorting.
            for (const BibleChapter &c : lib.worshipSongs)
                if (c.displayName() == QStringLiteral("Песен"))
                    song = c;
            const QString name = target + QStringLiteral(" / ") + row.name;
            QString why;
            const QString dl = fake::FakePCloudServer::filePath();
            if (target == QLatin1String("listing")) {
                stand.server.failNext(QStringLiteral("/showpublink"), row.fault);
                PCloudLibrary again;
                if (!finishes(listInto(service, &again), bound, &error))
                    why = QStringLiteral("hangs");
                else if (!again.worshipSongs.isEmpty() && again.worshipSongs.size() != 2)
                    why = QStringLiteral("a part of the listing was taken for the whole");
            } else if (target.endsWith(QLatin1String("link"))) {
                // The file link is asked for only after the audio link has failed, so that call
                // must be refused first for the fault to reach its target.
                if (target == QLatin1String("file link"))
                    stand.server.failNext(QStringLiteral("/getpubaudiolink"), Fault::errorResult(5002));
                stand.server.failNext(target == QLatin1String("file link") ? QStringLiteral("/getfilelink")
                                                                           : QStringLiteral("/getpubaudiolink"),
                                      row.fault);
                QString link;
                // No link is an acceptable outcome, and so is one from the other call. Only text
                // that does not begin with the server address is lost.
                if (!finishes(linkInto(service, song.pCloudFileId(), &link), bound, &error))
                    why = QStringLiteral("hangs");
                else if (!link.isEmpty() && !link.startsWith(stand.server.apiUrl()))
                    why = QStringLiteral("a link that is not one: ") + link;
            } else if (target == QLatin1String("download")) {
                stand.server.failNext(dl, row.fault);
                const QString stored = DownloadLayout::downloadedPath(song, DownloadLayout::kWorship);
                // The download may fail or succeed. What counts is that a file under the final
                // name decrypts to exactly the song.
                if (!finishes(service.downloadChapter(song, stored), bound, &error)) {
                    why = QStringLiteral("hangs");
                } else if (QFileInfo::exists(stored)) {
                    QByteArray plain;
                    const QString bad = decryptedOrEmpty(bytesOf(stored), &plain);
                    if (!bad.isEmpty() || plain != bytes)
                        why = QStringLiteral("a stored file that is not the song");
                }
            } else {
                // The fault sits on the file path, so the link request further down is still
                // answered normally.
                stand.server.failNext(dl, row.fault);
                PCloudStreamSource source(service, PCloudStreamSource::Kind::main);
                bool ended = false;
                // Connected before the copy starts, so that an early end is not missed.
                QObject::connect(&source, &PCloudStreamSource::streamCopyFinished, [&ended] { ended = true; });
                QString link;
                finishes(linkInto(service, song.pCloudFileId(), &link), bound, &error);
                source.startStreamCopy(link, song);
                QElapsedTimer clock;
                clock.start();
                while (!ended && clock.elapsed() < bound)
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
                const QString copy = source.streamCopyPath(song);
                if (!ended)
                    why = QStringLiteral("hangs");
                else if (QFileInfo::exists(copy) && bytesOf(copy) != bytes)
                    why = QStringLiteral("a stream copy that is not the song is kept");
            }
            // Searches the whole test folder after every case. An earlier reason is kept, so a
            // hang is not renamed to a leftover file.
            for (const QString &f : filesBelow(env.root())) {
                if (f.endsWith(QLatin1String(".part")) && why.isEmpty())
                    why = QStringLiteral("a partial file is left: ") + f;
            }
            judge(name, why);
        }
    }
    // Back to normal time, because the cases that follow run in the same process.
    TimeScale::setFactor(1.0);
}

void hostileNames()
{
    test::TestEnv env;
    const QString root = env.root() + QStringLiteral("/library");
    writeFile(root + QStringLiteral("/Хитове/Нови/Песен.mp3"), songBytes(1, 500));
    Server stand(root);
    PCloudService service;
    PCloudLibrary lib;
    QString error;
    finishes(listInto(service, &lib), 20000, &error);
    // All the odd entries point to this one real file, so their downloads can succeed and the
    // names alone are on trial.
    const qint64 realId = lib.worshipSongs.value(0).pCloudFileId();
    // The names try to climb out of the folder, give an absolute path, hold nothing but dots,
    // contain a null character or a line break, or exceed the usual 255-byte limit for a file
    // name.
    const QStringList names{QStringLiteral("../../escape.mp3"),
                            QStringLiteral("a/../../b.mp3"),
                            QStringLiteral("/etc/passwd.mp3"),
                            QStringLiteral(".."),
                            QStringLiteral("..mp3"),
                            QStringLiteral(".mp3"),
                            QStringLiteral("x") + QChar(0) + QStringLiteral("y.mp3"),
                            QString(5000, QLatin1Char('n')) + QStringLiteral(".mp3"),
                            QStringLiteral("line\nbreak.mp3"),
                            QStringLiteral("..\\..\\win.mp3"),
                            QStringLiteral("BADUTF8.mp3")};
    stand.server.setListingEdit([&](QJsonObject &rootFolder) {
        QJsonArray top = rootFolder.value(QStringLiteral("contents")).toArray();
        QJsonArray contents;
        for (const QString &n : names)
            contents.append(QJsonObject{{QStringLiteral("isfolder"), false},
                                        {QStringLiteral("name"), n},
                                        {QStringLiteral("fileid"), realId}});
        // The folder name begins with the word that marks worship songs, so its entries are
        // listed, and it also tries to climb upwards.
        top.append(QJsonObject{{QStringLiteral("isfolder"), true},
                               {QStringLiteral("name"), QStringLiteral("Хитове ../..")},
                               {QStringLiteral("contents"), contents}});
        rootFolder.insert(QStringLiteral("contents"), top);
    });
    // A QString cannot hold invalid UTF-8, so the marker is swapped for three bad bytes after the
    // listing has been turned into bytes.
    stand.server.setListingBytesEdit([](QByteArray &body) { body.replace("BADUTF8", "\xff\xfe\xfd"); });
    QString why;
    // Taken before the run, so that anything new beside the known folders shows in the comparison.
    const QStringList outside = QDir(env.root()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    auto run = runDownloadQueue([] { return false; }, [] { return false; }, [](const QVariantMap &) {},
                                [](const QString &, const QString &) {}, {DownloadLayout::kWorship});
    if (!finishes(std::move(run), 60000, &error))
        why = QStringLiteral("hangs");
    // One slash is a song in worship_audio and two are an entry in its .notes folder. A third
    // would mean that a name had created folders of its own.
    for (const QString &f : filesBelow(env.dataDir())) {
        if (!f.startsWith(QLatin1String("worship_audio/")) || f.count(QLatin1Char('/')) > 2)
            why = QStringLiteral("a file outside its folder: ") + f;
    }
    if (QDir(env.root()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot) != outside)
        why = QStringLiteral("something was written beside the folders");
    // Every song of the listing, hostile or not, has its file.
    PCloudLibrary listed;
    finishes(listInto(service, &listed), 20000, &error);
    QSet<QString> expected;
    // The expected names come from the same lookup the players use, so a file stored under a name
    // the lookup cannot find counts as lost.
    for (const BibleChapter &c : listed.worshipSongs)
        expected.insert(QStringLiteral("worship_audio/")
                        + DownloadLayout::downloadedFileName(c, DownloadLayout::kWorship));
    QSet<QString> stored;
    for (const QString &f : filesBelow(env.dataDir()))
        if (!f.contains(QLatin1String("/.notes/")))
            stored.insert(f);
    // Fewer than two names would mean that just the real song was listed and the odd ones never
    // reached the queue.
    if (why.isEmpty() && (expected.size() < 2 || stored != expected))
        why = QStringLiteral("%1 songs listed, %2 stored").arg(expected.size()).arg(stored.size());
    judge(QStringLiteral("hostile names (%1)").arg(names.size()), why);
}

// Adds 100000 entries to a folder of their own beside the one real song, so the full list must
// hold 100001.
void bigListing()
{
    test::TestEnv env;
    const QString root = env.root() + QStringLiteral("/library");
    writeFile(root + QStringLiteral("/Хитове/Нови/Песен.mp3"), songBytes(1, 10));
    Server stand(root);
    constexpr int kEntries = 100000;
    stand.server.setListingEdit([](QJsonObject &rootFolder) {
        QJsonArray contents;
        for (int i = 0; i < kEntries; ++i)
            contents.append(QJsonObject{{QStringLiteral("isfolder"), false},
                                        {QStringLiteral("name"), QStringLiteral("Песен %1.mp3").arg(i)},
                                        {QStringLiteral("fileid"), 100000000 + i}});
        QJsonArray top = rootFolder.value(QStringLiteral("contents")).toArray();
        top.append(QJsonObject{{QStringLiteral("isfolder"), true},
                               {QStringLiteral("name"), QStringLiteral("Хитове много")},
                               {QStringLiteral("contents"), contents}});
        rootFolder.insert(QStringLiteral("contents"), top);
    });
    PCloudService service;
    PCloudLibrary lib;
    QString error;
    QElapsedTimer clock;
    clock.start();
    const bool done = finishes(listInto(service, &lib), 120000, &error);
    const qint64 ms = clock.elapsed();
    // The peak covers the whole process up to now, including the server and the earlier cases.
    // Linux gives ru_maxrss in kilobytes, hence the division by 1024 for megabytes.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("listing of %d entries: %lld ms, peak memory of the probe %ld MB\n", kEntries, ms,
                usage.ru_maxrss / 1024);
    judge(QStringLiteral("listing of 100000 entries"), !done ? QStringLiteral("hangs")
                                                       : lib.worshipSongs.size() != kEntries + 1
                                                           ? QStringLiteral("entries lost")
                                                           : QString());
}

// --- kill -9 rounds ----------------------------------------------------------

constexpr int kSongs = 4;

// Each song has its own letter and length, so a mixed or cut file cannot equal another one. Song 2
// is 4 + 1502000 bytes, all c after the header.
void makeLibrary(const QString &dir)
{
    for (int i = 0; i < kSongs; ++i)
        writeFile(dir + QStringLiteral("/Хитове/Нови/Песен %1.mp3").arg(i), songBytes(i, 1500000 + i * 1000));
}

// The result depends on the variant alone, so verify can rebuild in another process what the
// worker saved. Entry 5 of variant 1 has the id 1_5, the serial 0005 and the name "v1 5"; variant
// 2 differs in id and name.
ChapterList probeList(int variant)
{
    ChapterList list;
    for (int i = 0; i < 1189; ++i)
        // Serial numbers as the library has them, four digits, so that the
        // list read back in serial order is the list saved.
        list.append(BibleChapter(QStringLiteral("%1_%2").arg(variant).arg(i),
                                 QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("Битие"),
                                 QStringLiteral("v%1 %2").arg(variant).arg(i), QStringLiteral("Битие"),
                                 QString::number(i), QString(), 1000 + i));
    return list;
}

// An empty library comes back when the listing fails or takes longer than 30 seconds.
PCloudLibrary listing()
{
    PCloudService service;
    PCloudLibrary lib;
    QString error;
    finishes(listInto(service, &lib), 30000, &error);
    return lib;
}

// Rebuilds the path of the original from the listed names. It fits the layout of makeLibrary,
// where each song lies one folder below Хитове.
QString sourceOf(const QString &library, const BibleChapter &c)
{
    return library + QStringLiteral("/Хитове/") + c.folderName() + QLatin1Char('/') + c.displayName()
           + QStringLiteral(".mp3");
}

// The loops have no exit and end when the process is killed. Only an unknown operation returns,
// with code 2.
int worker(const QString &op, const QString &library)
{
    if (op == QLatin1String("download")) {
        for (;;) {
            // The finished songs are removed each round, since the queue would otherwise find them
            // whole and write nothing.
            QDir(AppPaths::dataDir() + QStringLiteral("/worship_audio")).removeRecursively();
            QString error;
            finishes(runDownloadQueue([] { return false; }, [] { return false; }, [](const QVariantMap &) {},
                                      [](const QString &, const QString &) {}, {DownloadLayout::kWorship}),
                     60000, &error);
        }
    }
    if (op == QLatin1String("stream-copy")) {
        PCloudService service;
        const PCloudLibrary lib = listing();
        PCloudStreamSource source(service, PCloudStreamSource::Kind::main);
        for (int i = 0;; ++i) {
            const BibleChapter song = lib.worshipSongs.value(i % lib.worshipSongs.size());
            // Removed so that the copy is written anew; a kill can then fall into a real write.
            QFile::remove(source.streamCopyPath(song));
            QString link;
            QString error;
            finishes(linkInto(service, song.pCloudFileId(), &link), 30000, &error);
            bool ended = false;
            // The handler refers to a variable of this round, so the connection is cut before the
            // round ends. Otherwise the next signal would write to a variable that no longer
            // exists.
            QMetaObject::Connection c = QObject::connect(&source, &PCloudStreamSource::streamCopyFinished,
                                                         [&ended] { ended = true; });
            source.startStreamCopy(link, song);
            while (!ended)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QObject::disconnect(c);
        }
    }
    if (op == QLatin1String("decrypt")) {
        const PCloudLibrary lib = listing();
        const BibleChapter song = lib.worshipSongs.value(0);
        const QString stored = AppPaths::dataDir() + QStringLiteral("/probe.enc");
        // Encrypted once before the loop, so that the rounds spend their time on decrypting.
        DecryptUtil::encryptToFileSync(bytesOf(sourceOf(library, song)), stored, AppConfig::storageKey());
        const QString name = DownloadLayout::decryptedTempName(song, DownloadLayout::kWorship);
        for (;;) {
            // The same name that verify looks for. Deleting it makes each round write the copy
            // again.
            QFile::remove(AppPaths::tempDir() + QLatin1Char('/') + name);
            test::wait(DecryptUtil::decryptToTemp(stored, name));
        }
    }
    if (op == QLatin1String("playlist-save")) {
        PlayerDb db(AppPaths::dataDir() + QStringLiteral("/player.db"));
        const ChapterList a = probeList(1);
        const ChapterList b = probeList(2);
        // The two variants take turns under one key, starting with b, so a save cut in the middle
        // would mix entries that can be told apart.
        for (int i = 0;; ++i)
            db.savePlaylist(i % 2 ? a : b, QStringLiteral("probe"));
    }
    if (op == QLatin1String("progress-save")) {
        SettingsStore store;
        PlayerDb db(AppPaths::dataDir() + QStringLiteral("/player.db"));
        for (int i = 1;; ++i) {
            {
                // The batch ends with this block and joins the two values, which must reach the
                // disk together: position 7 belongs to name_7.
                SettingsStore::Batch batch(store);
                store.setDouble(SettingsKeys::lastPositionBible, i);
                store.setString(SettingsKeys::lastChapterNameBible, QStringLiteral("name_%1").arg(i));
            }
            db.addHistory(HistoryEntry{QStringLiteral("name_%1").arg(i), QStringLiteral("Битие"), double(i),
                                       1700000000000LL + i});
        }
    }
    std::fprintf(stderr, "unknown operation %s\n", qPrintable(op));
    return 2;
}

// Returns SQLite's own word, "ok" for a sound file, or a text that says why there was no answer.
QString integrityOf(const QString &dbPath)
{
    sqlite3 *db = nullptr;
    // Opened for writing, as the next start opens it: a journal left by the
    // killed save is rolled back first, which a read-only handle cannot do.
    if (sqlite3_open_v2(QFile::encodeName(dbPath).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        // SQLite may hand out a handle even when opening fails, so it is closed here too; closing
        // a null handle does nothing.
        sqlite3_close(db);
        return QStringLiteral("cannot open");
    }
    sqlite3_stmt *st = nullptr;
    QString result;
    // One step is enough: a sound database answers with a single row "ok", and otherwise the first
    // row already names a problem.
    if (sqlite3_prepare_v2(db, "pragma integrity_check", -1, &st, nullptr) == SQLITE_OK
        && sqlite3_step(st) == SQLITE_ROW)
        result = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
    else
        result = QStringLiteral("no answer: ") + QString::fromUtf8(sqlite3_errmsg(db));
    // The statement goes before the connection, because sqlite3_close refuses while a statement is
    // open. The text was copied into result before that.
    sqlite3_finalize(st);
    sqlite3_close(db);
    return result;
}

QString verify(const QString &op, const QString &library)
{
    // The next start clears what the stop left behind first.
    LeftoverFiles::cleanAtStart();
    // Checked after the cleaning, so a partial file found here is one that a normal start would
    // leave lying around.
    for (const QString &root : {AppPaths::dataDir(), AppPaths::tempDir()}) {
        for (const QString &f : filesBelow(root)) {
            if (f.endsWith(QLatin1String(".part")))
                return QStringLiteral("a partial file outlived the start: ") + f;
        }
    }
    if (op == QLatin1String("download")) {
        for (const BibleChapter &c : listing().worshipSongs) {
            const QString stored = DownloadLayout::downloadedPath(c, DownloadLayout::kWorship);
            // A missing song is no loss: the kill may have come before it was finished or just
            // after the folder was emptied.
            if (!QFileInfo::exists(stored))
                continue;
            QByteArray plain;
            // A stored song must both decrypt and equal the original in the library.
            if (!decryptedOrEmpty(bytesOf(stored), &plain).isEmpty() || plain != bytesOf(sourceOf(library, c)))
                return QStringLiteral("a download under its final name is not whole: ") + stored;
        }
        return {};
    }
    if (op == QLatin1String("stream-copy")) {
        for (const BibleChapter &c : listing().worshipSongs) {
            // The second argument is false because the worker makes its copies with the main
            // source, not the background one.
            const QString copy = DownloadLayout::streamCopyPath(c, false);
            if (QFileInfo::exists(copy) && bytesOf(copy) != bytesOf(sourceOf(library, c)))
                return QStringLiteral("a stream copy is not whole: ") + copy;
        }
        return {};
    }
    if (op == QLatin1String("decrypt")) {
        const BibleChapter song = listing().worshipSongs.value(0);
        const QString temp = AppPaths::tempDir() + QLatin1Char('/')
                             + DownloadLayout::decryptedTempName(song, DownloadLayout::kWorship);
        // A missing copy passes, since the worker deletes it at the start of each round.
        if (QFileInfo::exists(temp) && bytesOf(temp) != bytesOf(sourceOf(library, song)))
            return QStringLiteral("a decrypted copy is not whole, and would be reused: ") + temp;
        return {};
    }
    const QString dbPath = AppPaths::dataDir() + QStringLiteral("/player.db");
    // Both remaining operations use this database. Without the file, the kill came before it was
    // created.
    if (!QFileInfo::exists(dbPath))
        return {};
    // Runs before PlayerDb opens the file, so the verdict is about what the kill left and not
    // about later changes.
    const QString integrity = integrityOf(dbPath);
    if (integrity != QLatin1String("ok"))
        return QStringLiteral("integrity_check: ") + integrity;
    if (op == QLatin1String("playlist-save")) {
        PlayerDb db(dbPath);
        const ChapterList saved = db.loadPlaylist(QStringLiteral("probe"));
        // The list must be exactly one of the two variants. An empty one is allowed, because the
        // first save may not have been completed.
        if (!saved.isEmpty() && saved != probeList(1) && saved != probeList(2))
            return QStringLiteral("the playlist is a mix of two saves");
        return {};
    }
    SettingsStore store;
    const double position = store.doubleValue(SettingsKeys::lastPositionBible);
    const QString name = store.stringValue(SettingsKeys::lastChapterNameBible);
    // The worker counts from 1, so a position of 0 means that nothing was saved yet. For 7.0 the
    // cast gives 7, and the name must be name_7; any other pair comes from two different rounds.
    if (position > 0 && name != QStringLiteral("name_%1").arg(qint64(position)))
        return QStringLiteral("the saved place is half of two saves: %1 at %2").arg(name).arg(position);
    return {};
}

} // namespace

int main(int argc, char **argv)
{
    // The event loop behind all the network work needs this object, so it comes before any command
    // runs.
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const QString command = args.value(0);
    if (command == QLatin1String("faults")) {
        faultTable();
        hostileNames();
        bigListing();
        std::printf("server faults: tried %d / survived %d / lost %d\n", g_tried, g_survived, g_lost);
        // The exit code is 1 as soon as one case was lost, so a calling script can rely on it.
        return g_lost == 0 ? 0 : 1;
    }
    if (command == QLatin1String("make-library") && args.size() == 2) {
        makeLibrary(args[1]);
        return 0;
    }
    if (command == QLatin1String("worker") && args.size() == 3)
        return worker(args[1], args[2]);
    // The exit code stays 0 for a loss as well; the verdict is the printed line.
    if (command == QLatin1String("verify") && args.size() == 3) {
        const QString why = verify(args[1], args[2]);
        std::printf("%s\n", why.isEmpty() ? "survived" : qPrintable(QStringLiteral("lost: ") + why));
        return 0;
    }
    std::fprintf(stderr, "usage: probe_server faults | make-library <dir> | worker <op> <library> | verify <op> "
                         "<library>\n");
    // The same code that worker() returns for an unknown operation.
    return 2;
}
