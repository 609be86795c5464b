#pragma once

#include <QByteArray>
#include <QString>

#include <string_view>

namespace pugi {
class xml_document;
}

namespace lumora::UsxText {

// Every run of whitespace as one space, the ends trimmed.
QString collapse(std::string_view utf8);

// An attribute read as an integer: 0 when missing or not a plain integer
// (a verse bridge "1-2" gives 0).
int toInt(const char *value);

// The local part of an element name ("usx:verse" gives "verse").
std::string_view localName(const char *name);

// Three capital letters or digits, as USX codes are.
bool isBookCode(const QString &code);

// The asset file of a book ("bible/GEN.usx", the user's copy first), or
// empty. A code that is not three letters or digits never names a file, so
// no caller can reach outside the Bible folder.
QString bookPath(const QString &bookCode);

// The whole file, or an empty array when it cannot be read.
QByteArray readFile(const QString &path);

// Parses USX into doc without copying: the document points into xml, which
// it changes and which must outlive it. Whitespace between two elements
// inside a verse stays text of the verse. False when not well-formed.
bool loadInPlace(pugi::xml_document &doc, QByteArray &xml);

} // namespace lumora::UsxText
