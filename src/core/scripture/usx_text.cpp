/*
 * Helpers for reading USX books: they turn a book code into a file path, load the bytes, parse
 * them into a pugixml tree and clean up the names, numbers and text found there. Failures come
 * back as empty values, 0 or false, so a caller can chain bookPath and readFile without a check
 * between them.
 */
#include "scripture/usx_text.h"

#include "platform/app_paths.h"

#include <QFile>

#include <pugixml.hpp>

#include <charconv>
#include <cstring>

namespace lumora::UsxText {

QString collapse(std::string_view utf8) { return QString::fromUtf8(utf8.data(), qsizetype(utf8.size())).simplified(); }

int toInt(const char *value)
{
    if (!value)
        return 0;
    std::string_view s(value);
    // Surrounding spaces and a leading sign are still a plain integer.
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r'))
        s.remove_suffix(1);
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    if (s.empty())
        return 0;
    int out = 0;
    // from_chars accepts neither leading spaces nor a plus sign, hence the trimming above. The end
    // check refuses trailing characters, so "12a" gives 0, as does a number too large for an int.
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    if (ec != std::errc() || end != s.data() + s.size())
        return 0;
    return out;
}

std::string_view localName(const char *name)
{
    const char *colon = std::strrchr(name, ':');
    return colon ? std::string_view(colon + 1) : std::string_view(name);
}

bool isBookCode(const QString &code)
{
    if (code.size() != 3)
        return false;
    for (QChar c : code) {
        if (!((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))))
            return false;
    }
    return true;
}

QString bookPath(const QString &bookCode)
{
    if (!isBookCode(bookCode))
        return {};
    return AppPaths::findAsset(QStringLiteral("bible/") + bookCode + QStringLiteral(".usx"));
}

QByteArray readFile(const QString &path)
{
    if (path.isEmpty())
        return {};
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

bool loadInPlace(pugi::xml_document &doc, QByteArray &xml)
{
    // The non-const data() detaches a shared QByteArray first, so other copies of the book keep
    // their bytes.
    return bool(doc.load_buffer_inplace(xml.data(), size_t(xml.size()), pugi::parse_escapes | pugi::parse_ws_pcdata,
                                        pugi::encoding_utf8));
}

} // namespace lumora::UsxText
