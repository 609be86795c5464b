#pragma once

#include <QString>

namespace lumora {

class UsxBuilder;

// Reads USFM (one book per file) into a UsxBuilder.
namespace UsfmReader {

// The book code of the file's \id line, upper-cased; empty when there is none.
QString bookCode(const QString &usfm);

// Feeds the whole book to the builder. Markers it does not know keep their
// text: one with a matching end marker (\xyz ... \xyz*) becomes a character
// style, any other a paragraph. Word attributes (after "|"), milestones
// (\qt-s ... \*), figures, remarks and alternate or published numbers are
// left out, since none of them is text of the verse.
void read(const QString &usfm, UsxBuilder &builder);

} // namespace UsfmReader
} // namespace lumora
