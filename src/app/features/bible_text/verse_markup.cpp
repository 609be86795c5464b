#include "features/bible_text/verse_markup.h"

namespace lumora {

namespace {

// Gold, and gold at alpha 38 of 255 for the ground under a match.
const QString kGold = QStringLiteral("#C5A059");
const QString kGoldDim = QStringLiteral("#99C5A059");
const QString kMatchGround = QStringLiteral("#26C5A059");
constexpr qsizetype kSheetLength = 160;

} // namespace

QList<QPair<qsizetype, qsizetype>> VerseMarkup::occurrences(const QString &text, const QString &query)
{
    QList<QPair<qsizetype, qsizetype>> out;
    if (query.isEmpty())
        return out;
    const QString lower = text.toLower();
    // Lower-casing keeps the length of nearly every text; where it does not
    // (U+0130 becomes two characters) positions in the lower-cased text
    // would point past the drawn characters, so the text itself is searched
    // without regard to case.
    const bool sameLength = lower.size() == text.size();
    qsizetype from = 0;
    while (true) {
        const qsizetype at = sameLength ? lower.indexOf(query, from) : text.indexOf(query, from, Qt::CaseInsensitive);
        if (at < 0)
            break;
        out.append({at, query.size()});
        from = at + query.size();
    }
    return out;
}

QString VerseMarkup::highlighted(const QString &text, const QString &query)
{
    const auto ranges = occurrences(text, query);
    if (ranges.isEmpty())
        return text.toHtmlEscaped();
    QString out;
    out.reserve(text.size() + ranges.size() * 96);
    qsizetype pos = 0;
    for (const auto &[start, length] : ranges) {
        out += text.mid(pos, start - pos).toHtmlEscaped();
        out += QStringLiteral("<span style=\"font-weight:bold; color:%1; background-color:%2\">")
                   .arg(kGold, kMatchGround);
        out += text.mid(start, length).toHtmlEscaped();
        out += QStringLiteral("</span>");
        pos = start + length;
    }
    out += text.mid(pos).toHtmlEscaped();
    return out;
}

QString VerseMarkup::paragraph(int number, const QString &text, const QString &query, bool current, int textPixelSize)
{
    const int numberSize = qRound(textPixelSize * 0.8);
    return QStringLiteral("<p style=\"line-height:170%\"><span style=\"font-weight:bold; font-size:%1px; "
                          "color:%2\">%3&nbsp;&nbsp;</span>%4</p>")
        .arg(QString::number(numberSize), current ? kGold : kGoldDim, QString::number(number),
             highlighted(text, query));
}

QString VerseMarkup::sheetText(const QString &text)
{
    if (text.size() <= kSheetLength)
        return text;
    qsizetype cut = kSheetLength;
    // Never half a character outside the basic plane.
    if (text.at(cut - 1).isHighSurrogate())
        --cut;
    return text.left(cut) + QStringLiteral("…");
}

} // namespace lumora
