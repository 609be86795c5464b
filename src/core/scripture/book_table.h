#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace lumora {

// One name form of a book as chapter records carry it (lower case) and the
// book's USX code.
struct BookNameForm
{
    QString name;
    QString code;
};

// The 108 name forms in their fixed order: the containment search of
// findBookCode takes the first pair that fits, so the order is part of the
// meaning.
const QList<BookNameForm> &bookTable();

// The 66 codes in the order of their first appearance in the table:
// GEN ... MAL, MAT ... REV.
const QStringList &canonicalBookCodes();

bool isCanonicalBookCode(const QString &code);

// The chapters of the longest book (Psalms). A chapter number above it is
// not a chapter of any book, only a damaged or hostile text.
inline constexpr int kMaxChaptersInBook = 150;

} // namespace lumora
