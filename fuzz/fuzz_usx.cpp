// A USX book as the chapter reader and the search see it (the user's asset
// folder may hold any file under a book's name).

#include "fuzz_support.h"
#include "scripture/bible_search.h"
#include "scripture/usx_parser.h"

#include <algorithm>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    lumora::fuzz::silenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace lumora;
    if (size < 2)
        return 0;
    // The first byte picks the chapter, the second the length of the query
    // taken from the end.
    const int chapter = data[0] % 8;
    const size_t queryLength = std::min<size_t>(data[1] % 8, size - 2);
    const QByteArray xml = fuzz::bytes(data + 2, size - 2 - queryLength);
    const QString query = QString::fromUtf8(fuzz::bytes(data + size - queryLength, queryLength)).toLower();
    parseUsxChapterXml(xml, chapter);
    searchBookXml(QStringLiteral("GEN"), xml, query);
    return 0;
}
