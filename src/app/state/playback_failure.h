#pragma once

#include "models/bible_chapter.h"
#include "models/enums.h"

#include <QString>

namespace lumora {

// What the user is told when an item cannot sound: the engine's and the
// handler's reasons are for the log, the words on screen name the cause a
// listener can act on (a sound device, the connection, a file).
class PlaybackFailure
{
public:
    enum class Cause {
        NoAudioDevice,
        NoRecording, // the item has nowhere to be played from
        ServerUnreachable, // no link could be had for a stream
        StreamRefused, // a link was had, but the stream would not open
        FileMissing,
        FileUnreadable,
    };

    static Cause causeOf(const QString &reason, const BibleChapter &item);
    // The Bulgarian notice for the item that failed.
    static QString noticeText(const QString &reason, const BibleChapter &item, PlaybackSource source);
    // The Bulgarian notice for a background track that failed: the music
    // went on with another track, or (gaveUp) every track failed.
    static QString backgroundNoticeText(const QString &reason, const BibleChapter &track, bool gaveUp);
};

} // namespace lumora
