#include "network/audio_signature.h"

namespace lumora::AudioSignature {

bool looksLikeAudio(QByteArrayView head)
{
    const auto startsWith = [head](QByteArrayView magic, qsizetype at = 0) {
        return head.size() >= at + magic.size() && head.sliced(at, magic.size()) == magic;
    };
    if (head.size() >= 2) {
        const auto b0 = quint8(head[0]);
        const auto b1 = quint8(head[1]);
        // Eleven set bits: an MPEG audio frame (or an ADTS frame), with a
        // layer other than the reserved 0.
        if (b0 == 0xFF && (b1 & 0xE0) == 0xE0 && (b1 & 0x06) != 0)
            return true;
        if (b0 == 0xFF && (b1 & 0xF6) == 0xF0) // ADTS (layer bits 00)
            return true;
    }
    return startsWith("ID3") || startsWith("RIFF") || startsWith("OggS") || startsWith("fLaC") || startsWith("FORM")
           || startsWith("ftyp", 4);
}

} // namespace lumora::AudioSignature
