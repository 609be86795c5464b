#include "download/download_queue.h"

#include "crypto/decrypt_util.h"
#include "download/download_layout.h"
#include "platform/app_paths.h"
#include "platform/log.h"
#include "platform/part_file.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <qcoro/qcorotimer.h>
#include <stdexcept>

namespace lumora {

namespace {

QList<DownloadJob> buildJobs(const PCloudLibrary &library, const QStringList &types)
{
    // Fixed order whatever the order of types: Bible, worship, background.
    const std::pair<const QString &, const ChapterList &> kinds[] = {
        {DownloadLayout::kBible, library.bibleChapters},
        {DownloadLayout::kWorship, library.worshipSongs},
        {DownloadLayout::kBgm, library.bgmTracks},
    };
    QList<DownloadJob> jobs;
    for (const auto &[type, list] : kinds) {
        if (!types.contains(type))
            continue;
        for (const BibleChapter &c : list)
            jobs.append({c, type});
    }
    return jobs;
}

// Keeps the note of names that two songs (or tracks) in different folders
// share in step with the listing. A file stored under a name that has just
// become shared belongs to one of them, and nobody can tell which: it goes.
// A name that is unique again takes back its plain file.
void noteSharedNames(const QString &documents, const QString &type, const ChapterList &items)
{
    if (items.isEmpty())
        return; // no listing: the note stays as it was
    const QSet<QString> shared = DownloadLayout::findSharedNames(items, type);
    const QSet<QString> before = DownloadLayout::sharedNames(documents, type);
    if (shared == before)
        return;
    const QString folder = documents + QLatin1Char('/') + DownloadLayout::folderFor(type) + QLatin1Char('/');
    for (const QString &name : shared) {
        if (before.contains(name))
            continue;
        logLine(QStringLiteral("[DL] Едно име в няколко папки, всяка се пази отделно: ") + name);
        QFile::remove(folder + name);
    }
    for (const BibleChapter &c : items) {
        const QString plain = DownloadLayout::plainFileName(c, type);
        if (!before.contains(plain) || shared.contains(plain))
            continue;
        const QString renamed = folder + DownloadLayout::sharedFileName(c);
        if (!QFileInfo::exists(folder + plain) && QFileInfo::exists(renamed))
            QFile::rename(renamed, folder + plain);
    }
    DownloadLayout::writeSharedNames(documents, type, shared);
}

// A stored file that cannot be whole (cut, zeroed, another key) is moved
// aside, so that it is fetched again instead of counting as downloaded.
bool keepStoredFile(const QString &target, const QString &name)
{
    if (!QFileInfo::exists(target))
        return false;
    if (DecryptUtil::looksWhole(target))
        return true;
    logLine(QStringLiteral("[DL] Повреден файл, сваля се отново: ") + name);
    const QString aside = DownloadLayout::setAsidePath(target);
    QFile::remove(aside);
    if (!QFile::rename(target, aside))
        QFile::remove(target);
    return false;
}

} // namespace

QString fileCount(int count)
{
    // One file is "файл"; any other count takes the counting form.
    return QString::number(count) + (count == 1 ? QStringLiteral(" файл") : QStringLiteral(" файла"));
}

int downloadPercent(int finished, int total) { return total > 0 ? finished * 100 / total : 0; }

QString downloadProgressTitle(int finished, int total)
{
    return QStringLiteral("Сваляне %1/%2 (%3%)").arg(finished).arg(total).arg(downloadPercent(finished, total));
}

const QString kDownloadPausedTitle = QStringLiteral("⏸ На пауза");

QString downloadPausedText(int finished, int total)
{
    const QString hint = QStringLiteral("Натиснете \"Пауза\" за продължаване");
    // Before the list is in there is nothing to count yet.
    return total < 0 ? hint : downloadProgressTitle(finished, total) + QLatin1Char('\n') + hint;
}

QCoro::Task<void> runDownloadQueue(DownloadFlag isCancelled, DownloadFlag isPaused, DownloadDataCallback onData,
                                   DownloadNotifyCallback onNotify, QStringList types,
                                   std::chrono::milliseconds connectTimeout)
{
    onNotify(QStringLiteral("Зарежда списъка..."), QStringLiteral("Свързване с pCloud"));
    // The task ends inside the signal of the client's last reply; the client
    // (and that reply) may go only once control is back in the event loop.
    auto *client = new PCloudService(nullptr, connectTimeout);
    auto dropClient = qScopeGuard([client] { client->deleteLater(); });
    PCloudService &pcloud = *client;
    // Every task is started in a statement of its own and then awaited:
    // GCC 12 destroys temporaries of a co_await expression twice.
    QCoro::Task<PCloudLibrary> listing = pcloud.loadLibrary();
    const PCloudLibrary library = co_await listing;
    const QString documents = AppPaths::dataDir();
    if (documents.isEmpty() || !QFileInfo(documents).isDir())
        throw std::runtime_error("Няма папка за документи");

    noteSharedNames(documents, DownloadLayout::kWorship, library.worshipSongs);
    noteSharedNames(documents, DownloadLayout::kBgm, library.bgmTracks);

    const QList<DownloadJob> jobs = buildJobs(library, types);
    const int total = int(jobs.size());
    onData({{QStringLiteral("current"), 0}, {QStringLiteral("total"), total}});
    int finished = 0;
    int failed = 0;

    for (const DownloadJob &job : jobs) {
        while (isPaused() && !isCancelled())
            co_await QCoro::sleepFor(std::chrono::milliseconds(500));
        if (isCancelled())
            break;

        const QString folder = documents + QLatin1Char('/') + DownloadLayout::folderFor(job.type);
        if (!QDir().mkpath(folder))
            throw std::runtime_error((QStringLiteral("Неуспешно създаване на папка ") + folder).toStdString());
        const QString target = DownloadLayout::downloadedPath(documents, job.chapter, job.type);
        // Only complete files ever carry the final name (written beside it
        // and renamed), so an existing file that looks whole is a finished
        // download whatever its size.
        if (!keepStoredFile(target, job.chapter.displayName())) {
            try {
                QCoro::Task<void> download = pcloud.downloadChapter(job.chapter, target, isCancelled);
                co_await download;
            } catch (const DiskFullError &e) {
                logLine(QStringLiteral("[DL] Пропуснат %1: %2")
                            .arg(job.chapter.displayName(), QString::fromUtf8(e.what())));
                // Every file after it would fail the same way.
                throw std::runtime_error("Няма място на диска");
            } catch (const std::exception &e) {
                // A file given up because of a cancel is not a failure.
                if (isCancelled())
                    break;
                logLine(QStringLiteral("[DL] Пропуснат %1: %2")
                            .arg(job.chapter.displayName(), QString::fromUtf8(e.what())));
                ++failed;
                continue;
            }
        }

        ++finished;
        onNotify(downloadProgressTitle(finished, total), job.chapter.displayName());
        onData({{QStringLiteral("current"), finished},
                {QStringLiteral("total"), total},
                {QStringLiteral("name"), job.chapter.displayName()}});
    }

    if (!isCancelled()) {
        // Files that failed are said with their count: the end of a run is
        // no promise that everything is on the device.
        if (total == 0)
            // Nothing listed (an empty folder, or a listing that failed, which
            // reads as empty): nothing was saved, and the user should know.
            onNotify(QStringLiteral("Свалянето завърши"),
                     QStringLiteral("Няма файлове за сваляне: списъкът от pCloud е празен или не се зареди."));
        else if (failed == 0)
            onNotify(QStringLiteral("Свалянето завърши ✓"),
                     QStringLiteral("Всички файлове са запазени на устройството"));
        else
            onNotify(QStringLiteral("Свалянето завърши"), QStringLiteral("Запазени: %1 от %2. Неуспешни: %3.")
                                                              .arg(finished)
                                                              .arg(fileCount(finished + failed))
                                                              .arg(failed));
        onData({{QStringLiteral("done"), true},
                {QStringLiteral("types"), types},
                {QStringLiteral("saved"), finished},
                {QStringLiteral("failed"), failed}});
    }
}

} // namespace lumora
