#pragma once

#include <QMetaType>
#include <QObject>
#include <QString>
#include <optional>

namespace lumora {
Q_NAMESPACE

// The stored names of these values are the enumerator names exactly
// ("bible", "shuffle", ...); settings and logs rely on them.
enum class PlaybackSource { bible, worship };
Q_ENUM_NS(PlaybackSource)

enum class PlayerLoopMode { none, chapter, book, all, shuffle };
Q_ENUM_NS(PlayerLoopMode)

enum class EngineProcessingState { idle, loading, buffering, ready, completed };
Q_ENUM_NS(EngineProcessingState)

enum class DeviceType { phone, tablet, tv };
Q_ENUM_NS(DeviceType)

QString playbackSourceName(PlaybackSource s);
// An unknown or empty name gives nothing; callers pick their default.
std::optional<PlaybackSource> playbackSourceFromName(const QString &name);

QString loopModeName(PlayerLoopMode m);
std::optional<PlayerLoopMode> loopModeFromName(const QString &name);
// none -> chapter -> book -> all -> shuffle -> none
PlayerLoopMode nextLoopMode(PlayerLoopMode m);

QString processingStateName(EngineProcessingState s);
QString deviceTypeName(DeviceType t);

} // namespace lumora
