/*
 * Converts the enums to their stored names and back through Qt's meta-object data, so renaming an
 * enumerator changes both what is written and what can be read. It also holds the cycle of the
 * loop modes.
 */
#include "models/enums.h"

#include <QMetaEnum>

namespace lumora {

namespace {
template <typename E> QString nameOf(E value)
{
    // valueToKey returns null for a value without an enumerator, which becomes a null QString
    // here.
    return QString::fromLatin1(QMetaEnum::fromType<E>().valueToKey(static_cast<int>(value)));
}

template <typename E> std::optional<E> valueOf(const QString &name)
{
    if (name.isEmpty())
        return std::nullopt;
    bool ok = false;
    // The match is case-sensitive: "shuffle" is found, "Shuffle" gives nothing.
    const int v = QMetaEnum::fromType<E>().keyToValue(name.toLatin1().constData(), &ok);
    if (!ok)
        return std::nullopt;
    return static_cast<E>(v);
}
} // namespace

QString playbackSourceName(PlaybackSource s) { return nameOf(s); }
std::optional<PlaybackSource> playbackSourceFromName(const QString &name) { return valueOf<PlaybackSource>(name); }
QString loopModeName(PlayerLoopMode m) { return nameOf(m); }
std::optional<PlayerLoopMode> loopModeFromName(const QString &name) { return valueOf<PlayerLoopMode>(name); }
QString processingStateName(EngineProcessingState s) { return nameOf(s); }
QString deviceTypeName(DeviceType t) { return nameOf(t); }

PlayerLoopMode nextLoopMode(PlayerLoopMode m)
{
    switch (m) {
    case PlayerLoopMode::none: return PlayerLoopMode::chapter;
    case PlayerLoopMode::chapter: return PlayerLoopMode::book;
    case PlayerLoopMode::book: return PlayerLoopMode::all;
    case PlayerLoopMode::all: return PlayerLoopMode::shuffle;
    case PlayerLoopMode::shuffle: return PlayerLoopMode::none;
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return PlayerLoopMode::none;
}

} // namespace lumora
