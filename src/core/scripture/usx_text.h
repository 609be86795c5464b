#pragma once

#include <QByteArray>
#include <QString>

#include <pugixml.hpp>

#include <string_view>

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

// Visits every node under `top` in document order: enter(node) for each,
// leave(node) for each element once its children are done. Iterative, so a
// file nested two hundred thousand levels deep costs no stack.
template <typename Enter, typename Leave> void walk(const pugi::xml_node &top, Enter &&enter, Leave &&leave)
{
    pugi::xml_node node = top.first_child();
    while (node) {
        enter(node);
        if (pugi::xml_node child = node.first_child()) {
            node = child;
            continue;
        }
        // No children: leave this node and every ancestor whose last child it
        // was, then go on with the next sibling.
        while (node) {
            if (node.type() == pugi::node_element)
                leave(node);
            if (pugi::xml_node next = node.next_sibling()) {
                node = next;
                break;
            }
            node = node.parent();
            if (node == top)
                node = pugi::xml_node();
        }
    }
}

} // namespace lumora::UsxText
