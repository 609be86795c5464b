#pragma once

#include <QByteArrayView>

namespace lumora::AudioSignature {

// How many leading bytes the test needs to decide.
constexpr qsizetype kBytesNeeded = 12;

// Whether a body starts the way an audio file does: an ID3 tag, an MPEG
// audio or ADTS frame, or a RIFF, Ogg, FLAC, AIFF or MP4 container. An error
// page, a JSON reply, zeros or an empty body do not.
bool looksLikeAudio(QByteArrayView head);

} // namespace lumora::AudioSignature
