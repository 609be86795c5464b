#pragma once

// The core's types as QML sees them: the engines, the handler and the
// background player as typed objects, the chapter as a value type, and the
// source and loop mode as QML enumerations (QML reads only enumerators that
// begin with a capital, so these mirror the core's lower-case ones).

#include "audio/audio_handler.h"
#include "audio/bgm_player.h"
#include "audio/playback_engine.h"
#include "models/bible_chapter.h"
#include "models/enums.h"

#include <QObject>
#include <QtQml/qqml.h>
#include <QtQml/qqmlregistration.h>

namespace lumora {

struct PlaybackEngineForeign
{
    Q_GADGET
    QML_FOREIGN(lumora::PlaybackEngine)
    QML_NAMED_ELEMENT(PlaybackEngine)
    QML_UNCREATABLE("Made by the application")
};

struct BibleAudioHandlerForeign
{
    Q_GADGET
    QML_FOREIGN(lumora::BibleAudioHandler)
    QML_NAMED_ELEMENT(BibleAudioHandler)
    QML_UNCREATABLE("Made by the application")
};

struct BgmPlayerForeign
{
    Q_GADGET
    QML_FOREIGN(lumora::BgmPlayer)
    QML_NAMED_ELEMENT(BgmPlayer)
    QML_UNCREATABLE("Made by the application")
};

struct BibleChapterForeign
{
    Q_GADGET
    QML_FOREIGN(lumora::BibleChapter)
    QML_VALUE_TYPE(bibleChapter)
};

// Which list the main player plays.
namespace Source {
Q_NAMESPACE
QML_ELEMENT

enum Value { Bible = int(PlaybackSource::bible), Worship = int(PlaybackSource::worship) };
Q_ENUM_NS(Value)

inline Value of(PlaybackSource source) { return Value(int(source)); }
inline PlaybackSource from(Value value) { return PlaybackSource(int(value)); }
} // namespace Source

// What happens when an item ends.
namespace LoopMode {
Q_NAMESPACE
QML_ELEMENT

enum Value {
    None = int(PlayerLoopMode::none),
    Chapter = int(PlayerLoopMode::chapter),
    Book = int(PlayerLoopMode::book),
    All = int(PlayerLoopMode::all),
    Shuffle = int(PlayerLoopMode::shuffle),
};
Q_ENUM_NS(Value)

inline Value of(PlayerLoopMode mode) { return Value(int(mode)); }
} // namespace LoopMode

} // namespace lumora
