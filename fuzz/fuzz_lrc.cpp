// Verse timings as shipped or dropped into the asset folder, and the
// current-verse rule over them.

#include "fuzz_support.h"
#include "scripture/lrc_parser.h"
#include "scripture/usx_parser.h"

#include <cmath>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    lumora::fuzz::silenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace lumora;
    const VerseTimings timings = parseLrc(QString::fromUtf8(fuzz::bytes(data, size)));
    QList<BibleVerse> verses;
    for (auto it = timings.cbegin(); it != timings.cend(); ++it) {
        if (!std::isfinite(it.value()) || it.value() < 0)
            std::abort(); // a start time no chapter can have
        verses.append(BibleVerse(it.key(), QStringLiteral("v")));
    }
    if (verses.isEmpty())
        verses.append(BibleVerse(1, QStringLiteral("v")));
    for (double p : {0.0, 7.2, 1e9})
        for (int duration : {0, 200}) {
            const int index = currentVerseIndex(verses, timings, p, duration, -1);
            if (index < -1 || index >= verses.size())
                std::abort();
        }
    return 0;
}
