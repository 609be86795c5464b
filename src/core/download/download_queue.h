#pragma once

#include "models/bible_chapter.h"
#include "network/pcloud_service.h"

#include <QStringList>
#include <QVariantMap>
#include <chrono>
#include <functional>
#include <qcoro/qcorotask.h>

namespace lumora {

// One file of the queue: the item and its kind ("bible", "worship", "bgm"),
// which names its folder under the documents folder.
struct DownloadJob
{
    BibleChapter chapter;
    QString type;
};

using DownloadFlag = std::function<bool()>;
using DownloadDataCallback = std::function<void(const QVariantMap &)>;
using DownloadNotifyCallback = std::function<void(const QString &title, const QString &text)>;

// Lists the library afresh and downloads, one after another, every item of
// the requested kinds that is not on disk yet, storing it encrypted. Progress
// goes to onData as messages:
//   start {current: 0, total: N}
//   item  {current: files finished, total: N, name: displayName}
//   done  {done: true, types: the requested kinds,
//          saved: files on disk at the end of their job (fetched or there before),
//          failed: files given up}   (unless cancelled)
// and to onNotify as a title and a text; the end names the failed files'
// count when there are any. Cancelling takes effect between
// files, except that a file which has gone silent is given up at once. A
// stored file that cannot be whole is fetched again. Fails when the documents
// folder or a download folder cannot be had, and with "Няма място на диска"
// when the disk is full; any other single file that fails is logged and
// skipped.
// "1 файл", "2 файла": a count of files in words, as the texts about
// downloads show it.
QString fileCount(int count);
// A run's progress after `finished` of `total` files: the percent, rounded
// down (0 for no files), and the title "Сваляне 2/4 (50%)" that every
// notification of a download shows for it.
int downloadPercent(int finished, int total);
QString downloadProgressTitle(int finished, int total);
// The text of a paused download's notification (its title is
// kDownloadPausedTitle): the progress where it stands, once the listing has
// given a total (total ≥ 0), above the hint that the pause button resumes.
extern const QString kDownloadPausedTitle;
QString downloadPausedText(int finished, int total);

QCoro::Task<void> runDownloadQueue(DownloadFlag isCancelled, DownloadFlag isPaused, DownloadDataCallback onData,
                                   DownloadNotifyCallback onNotify, QStringList types,
                                   std::chrono::milliseconds connectTimeout = PCloudService::kConnectTimeout);

} // namespace lumora
