/*
 * Maps lower-case Bulgarian names of the Bible's books to USX codes, and derives from that one
 * list both the ordered codes and the set used for membership tests. bookTable holds the rows,
 * canonicalBookCodes walks them keeping the first appearance of each code, and isCanonicalBookCode
 * copies that result into a hash set. Each of the three builds its data on first use and then
 * leaves it unchanged, so a new row reaches the other two without further edits.
 */
#include "scripture/book_table.h"

#include <QSet>

namespace lumora {

// Several rows may share a code: other spellings, ordinals, and numbered names with and without
// the space, such as "1 царе", "първо царе" and "1царе" for 1SA. The four books of that name do
// not keep their numbers: 3 and 4 lead to 1KI and 2KI. One name can also lie inside a later one,
// as "йоан" for JHN does in "1 йоан" for 1JN, so moving a row can change which code a containment
// search meets first. A new name must be lower case like the rest.
const QList<BookNameForm> &bookTable()
{
    // Built on the first call; if several threads arrive together, one builds it and the others
    // wait. Being static, the list outlives the call, so the returned reference stays valid.
    static const QList<BookNameForm> table = {
        {QStringLiteral("битие"), QStringLiteral("GEN")},
        {QStringLiteral("изход"), QStringLiteral("EXO")},
        {QStringLiteral("левит"), QStringLiteral("LEV")},
        {QStringLiteral("числа"), QStringLiteral("NUM")},
        {QStringLiteral("второзаконие"), QStringLiteral("DEU")},
        {QStringLiteral("исус навин"), QStringLiteral("JOS")},
        {QStringLiteral("иисус навин"), QStringLiteral("JOS")},
        {QStringLiteral("съдии"), QStringLiteral("JDG")},
        {QStringLiteral("рут"), QStringLiteral("RUT")},
        {QStringLiteral("1 царе"), QStringLiteral("1SA")},
        {QStringLiteral("първо царе"), QStringLiteral("1SA")},
        {QStringLiteral("1царе"), QStringLiteral("1SA")},
        {QStringLiteral("2 царе"), QStringLiteral("2SA")},
        {QStringLiteral("второ царе"), QStringLiteral("2SA")},
        {QStringLiteral("2царе"), QStringLiteral("2SA")},
        {QStringLiteral("3 царе"), QStringLiteral("1KI")},
        {QStringLiteral("трето царе"), QStringLiteral("1KI")},
        {QStringLiteral("3царе"), QStringLiteral("1KI")},
        {QStringLiteral("4 царе"), QStringLiteral("2KI")},
        {QStringLiteral("четвърто царе"), QStringLiteral("2KI")},
        {QStringLiteral("4царе"), QStringLiteral("2KI")},
        {QStringLiteral("1 летописи"), QStringLiteral("1CH")},
        {QStringLiteral("2 летописи"), QStringLiteral("2CH")},
        {QStringLiteral("1летописи"), QStringLiteral("1CH")},
        {QStringLiteral("2летописи"), QStringLiteral("2CH")},
        {QStringLiteral("ездра"), QStringLiteral("EZR")},
        {QStringLiteral("неемия"), QStringLiteral("NEH")},
        {QStringLiteral("естир"), QStringLiteral("EST")},
        {QStringLiteral("йов"), QStringLiteral("JOB")},
        {QStringLiteral("псалми"), QStringLiteral("PSA")},
        {QStringLiteral("псалом"), QStringLiteral("PSA")},
        {QStringLiteral("притчи"), QStringLiteral("PRO")},
        {QStringLiteral("еклесиаст"), QStringLiteral("ECC")},
        {QStringLiteral("еклисиаст"), QStringLiteral("ECC")},
        {QStringLiteral("песен на песните"), QStringLiteral("SNG")},
        {QStringLiteral("песен на пестните"), QStringLiteral("SNG")},
        {QStringLiteral("исая"), QStringLiteral("ISA")},
        {QStringLiteral("йеремия"), QStringLiteral("JER")},
        {QStringLiteral("еремия"), QStringLiteral("JER")},
        {QStringLiteral("плач еремиев"), QStringLiteral("LAM")},
        {QStringLiteral("плач йеремиев"), QStringLiteral("LAM")},
        {QStringLiteral("плачът на йеремия"), QStringLiteral("LAM")},
        {QStringLiteral("плач на еремия"), QStringLiteral("LAM")},
        {QStringLiteral("езекиил"), QStringLiteral("EZK")},
        {QStringLiteral("езекил"), QStringLiteral("EZK")},
        {QStringLiteral("даниил"), QStringLiteral("DAN")},
        {QStringLiteral("данаил"), QStringLiteral("DAN")},
        {QStringLiteral("осия"), QStringLiteral("HOS")},
        {QStringLiteral("йоил"), QStringLiteral("JOL")},
        {QStringLiteral("амос"), QStringLiteral("AMO")},
        {QStringLiteral("авдий"), QStringLiteral("OBA")},
        {QStringLiteral("йона"), QStringLiteral("JON")},
        {QStringLiteral("михей"), QStringLiteral("MIC")},
        {QStringLiteral("наум"), QStringLiteral("NAM")},
        {QStringLiteral("авакум"), QStringLiteral("HAB")},
        {QStringLiteral("софония"), QStringLiteral("ZEP")},
        {QStringLiteral("агей"), QStringLiteral("HAG")},
        {QStringLiteral("захария"), QStringLiteral("ZEC")},
        {QStringLiteral("малахия"), QStringLiteral("MAL")},
        {QStringLiteral("матей"), QStringLiteral("MAT")},
        {QStringLiteral("марк"), QStringLiteral("MRK")},
        {QStringLiteral("лука"), QStringLiteral("LUK")},
        {QStringLiteral("йоан"), QStringLiteral("JHN")},
        {QStringLiteral("деяния"), QStringLiteral("ACT")},
        {QStringLiteral("деянията"), QStringLiteral("ACT")},
        {QStringLiteral("римляни"), QStringLiteral("ROM")},
        {QStringLiteral("1 коринтяни"), QStringLiteral("1CO")},
        {QStringLiteral("2 коринтяни"), QStringLiteral("2CO")},
        {QStringLiteral("1коринтяни"), QStringLiteral("1CO")},
        {QStringLiteral("2коринтяни"), QStringLiteral("2CO")},
        {QStringLiteral("галатяни"), QStringLiteral("GAL")},
        {QStringLiteral("ефесяни"), QStringLiteral("EPH")},
        {QStringLiteral("филипяни"), QStringLiteral("PHP")},
        {QStringLiteral("колосяни"), QStringLiteral("COL")},
        {QStringLiteral("1 солунци"), QStringLiteral("1TH")},
        {QStringLiteral("2 солунци"), QStringLiteral("2TH")},
        {QStringLiteral("1солунци"), QStringLiteral("1TH")},
        {QStringLiteral("2солунци"), QStringLiteral("2TH")},
        {QStringLiteral("1 тимотей"), QStringLiteral("1TI")},
        {QStringLiteral("2 тимотей"), QStringLiteral("2TI")},
        {QStringLiteral("1тимотей"), QStringLiteral("1TI")},
        {QStringLiteral("2тимотей"), QStringLiteral("2TI")},
        {QStringLiteral("тит"), QStringLiteral("TIT")},
        {QStringLiteral("филимон"), QStringLiteral("PHM")},
        {QStringLiteral("евреи"), QStringLiteral("HEB")},
        {QStringLiteral("яков"), QStringLiteral("JAS")},
        {QStringLiteral("1 петър"), QStringLiteral("1PE")},
        {QStringLiteral("1 петрово"), QStringLiteral("1PE")},
        {QStringLiteral("1петър"), QStringLiteral("1PE")},
        {QStringLiteral("1петрово"), QStringLiteral("1PE")},
        {QStringLiteral("2 петър"), QStringLiteral("2PE")},
        {QStringLiteral("2 петрово"), QStringLiteral("2PE")},
        {QStringLiteral("2петър"), QStringLiteral("2PE")},
        {QStringLiteral("2петрово"), QStringLiteral("2PE")},
        {QStringLiteral("1 йоан"), QStringLiteral("1JN")},
        {QStringLiteral("1 йоаново"), QStringLiteral("1JN")},
        {QStringLiteral("1йоан"), QStringLiteral("1JN")},
        {QStringLiteral("1йоаново"), QStringLiteral("1JN")},
        {QStringLiteral("2 йоан"), QStringLiteral("2JN")},
        {QStringLiteral("2 йоаново"), QStringLiteral("2JN")},
        {QStringLiteral("2йоан"), QStringLiteral("2JN")},
        {QStringLiteral("2йоаново"), QStringLiteral("2JN")},
        {QStringLiteral("3 йоан"), QStringLiteral("3JN")},
        {QStringLiteral("3 йоаново"), QStringLiteral("3JN")},
        {QStringLiteral("3йоан"), QStringLiteral("3JN")},
        {QStringLiteral("3йоаново"), QStringLiteral("3JN")},
        {QStringLiteral("юда"), QStringLiteral("JUD")},
        {QStringLiteral("откровение"), QStringLiteral("REV")},
    };
    return table;
}

// A code takes the place of its first row. The rows for 1CH, 2CH, 1CH, 2CH give just 1CH, 2CH,
// since the last two find their codes already there. A new spelling leaves the result alone when
// it stands after the first row of its book, but a REV form put above the GEN row would move REV
// to the front. The whole-Bible search follows this order in batches of 8, so 66 codes make eight
// full batches and one of 2.
const QStringList &canonicalBookCodes()
{
    static const QStringList codes = [] {
        QStringList out;
        for (const BookNameForm &form : bookTable()) {
            // A linear scan, at most 66 codes for each of the 108 rows, paid only once because the
            // result is kept.
            if (!out.contains(form.code))
                out.append(form.code);
        }
        return out;
    }();
    return codes;
}

// The comparison is exact: "GEN" is found, while "gen" or an empty string is not.
bool isCanonicalBookCode(const QString &code)
{
    // Both iterators must come from the same list. They do because canonicalBookCodes returns a
    // reference to its one static list; were it to return a copy, begin and end would belong to
    // two different lists.
    static const QSet<QString> codes(canonicalBookCodes().cbegin(), canonicalBookCodes().cend());
    return codes.contains(code);
}

} // namespace lumora
