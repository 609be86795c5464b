#pragma once

#include "audio/playback_engine.h"
#include "audio/stream_source.h"
#include "models/bible_chapter.h"
#include "models/enums.h"

#include <QPointer>
#include <QString>
#include <exception>
#include <functional>

#include <qcorotask.h>

namespace lumora {

// Where an item was opened from.
enum class OpenedFrom {
    nothing, // nowhere to come from (or no link): the engine keeps what it had
    stale, // a newer load started meanwhile: the engine was left alone
    downloadedCopy, // the decrypted copy of the download
    localFile, // a plain file on the machine
    streamCopy, // the copy of an earlier stream
    stream, // a stream link (and a copy of it started)
};

// A stored file that failed and was set aside (or skipped), with the reason
// in plain words for a notice and the technical one for the log.
struct LocalCopyFailure
{
    BibleChapter item;
    QString reason;
    QString detail;
};

// What one load asks of the rule. The player keeps its own caches, names (by
// its stream source) and generation: the rule only asks.
struct OpenRequest
{
    QPointer<QObject> owner; // the player; the rule stops when it goes
    PlaybackEngine *engine = nullptr; // owned by owner
    QPointer<StreamSource> source; // null: only plain files
    BibleChapter item;
    PlaybackSource kind = PlaybackSource::bible; // which download belongs to it
    qint64 seekMs = 0;
    QString localFile; // a plain file tried after the download, instead of pCloud
    bool online = false; // the pCloud ways (stream copy, link) may be tried
    std::function<bool()> isCurrent; // this load is still the newest
    std::function<QString(qint64)> cachedLink; // empty when none
    std::function<void(qint64, QString)> rememberLink;
    std::function<void(LocalCopyFailure)> onLocalCopyFailed;
    // The engine is about to be asked to open the item: from here on what
    // it reports (once the open is done) is this item's.
    std::function<void()> onOpening;
};

// The one rule for what to open, shared by the main and the background
// player. The ways, in order, each tried only when the one before is not
// there or failed:
//   1. the downloaded copy, decrypted into the temporary folder (a decrypted
//      copy that does not open is made again once; a download that does not
//      decrypt, or whose fresh copy does not open, is set aside so that the
//      next queue run fetches it again);
//   2. the plain local file;
//   3. the copy of an earlier stream (removed when it does not open);
//   4. the cached link, else a link asked of pCloud; the stream is opened and
//      a copy of it started.
// A stored file that fails is reported once through onLocalCopyFailed, and
// the next way is tried at once. A newer load (isCurrent false) stops the
// rule at its next wait without touching the engine. The open of the last
// way raises its error (EngineError); link lookups may raise too.
namespace OpenRule {
QCoro::Task<OpenedFrom> open(OpenRequest request);
// The text of a caught failure, for the log.
QString errorText(const std::exception_ptr &error);
} // namespace OpenRule

} // namespace lumora
