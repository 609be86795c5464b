#include "fuzz_support.h"

#include "scripture/bible_search.h"
#include "scripture/usx_parser.h"

#include <pugixml.hpp>

#include <cstdio>
#include <cstdlib>

namespace lumora::fuzz {

void silenceLog()
{
    if (!std::freopen("/dev/null", "w", stdout))
        std::abort();
}

QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

void requireReadableUsx(const QByteArray &xml)
{
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(xml.constData(), size_t(xml.size()));
    if (!parsed) {
        std::fprintf(stderr, "converter wrote XML that does not parse: %s at %td\n", parsed.description(),
                     parsed.offset);
        std::abort();
    }
    parseUsxChapterXml(xml, 1);
    searchBookXml(QStringLiteral("MAT"), xml, QStringLiteral("a"));
}

void requireProportional(size_t inputBytes, qint64 outputBytes)
{
    // The densest inputs write about a hundred bytes per input byte: a verse
    // marker of four bytes closes and reopens up to sixteen open styles
    // (some 400 bytes) and writes its milestones. The frame covers the
    // book's own elements.
    constexpr qint64 kPerByte = 200;
    constexpr qint64 kFrame = 64 * 1024;
    if (outputBytes > qint64(inputBytes) * kPerByte + kFrame) {
        std::fprintf(stderr, "converter wrote %lld bytes for %zu input bytes\n", static_cast<long long>(outputBytes),
                     inputBytes);
        std::abort();
    }
}

} // namespace lumora::fuzz
