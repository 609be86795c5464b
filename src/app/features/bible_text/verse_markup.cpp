#include "features/bible_text/verse_markup.h"

#include <QGuiApplication>
#include <QScreen>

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
    // The size a plain Text gives its small print, 0.8 of its own, in
    // points at the screen's logical resolution: the number is as wide in
    // both, so a verse wraps at the same words whichever draws it.
    const QScreen *screen = QGuiApplication::primaryScreen();
    const int dpi = screen ? qRound(screen->logicalDotsPerInchY()) : 96;
    const double numberPoints = textPixelSize * 72.0 / (dpi > 0 ? dpi : 96) * 0.8;
    return QStringLiteral("<p style=\"line-height:170%\"><span style=\"font-weight:bold; font-size:%1pt; "
                          "color:%2\">%3&nbsp;&nbsp;</span>%4</p>")
        .arg(QString::number(numberPoints, 'f', 3), current ? kGold : kGoldDim, QString::number(number),
             highlighted(text, query));
}

QString VerseMarkup::styledParagraph(int number, const QString &text, bool current)
{
    // Size 2 of 7 is 0.8 of the Text's own size.
    return QStringLiteral("<b><font size=\"2\" color=\"%1\">%2&nbsp;&nbsp;</font></b>%3")
        .arg(current ? kGold : kGoldDim, QString::number(number), text.toHtmlEscaped());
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
