#pragma once

#include <QList>
#include <QString>

namespace lumora {

// The 66 books of the Bible as the pCloud library names their folders, in
// canonical order, with the number of chapters each; the completeness report
// of a listing compares against it. It does not take part in classification.
struct ExpectedBook
{
    QString name;
    int chapters;
};

const QList<ExpectedBook> &expectedBibleBooks();

// The sum of the table: the number of Bible chapters a complete library has.
constexpr int kExpectedBibleChapters = 1189;

} // namespace lumora
