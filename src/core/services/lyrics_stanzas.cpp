/*
 * Splits a lyrics text into stanzas with one regular expression and a trimming pass.
 */
#include "services/lyrics_stanzas.h"

#include <QRegularExpression>

namespace lumora {

QStringList splitLyricsStanzas(const QString &lyrics)
{
    static const QRegularExpression blankLine(QStringLiteral("\n[ \t]*\n"));
    QStringList stanzas;
    for (const QString &piece : lyrics.split(blankLine)) {
        const QString stanza = piece.trimmed();
        // Four line feeds in a row match twice and leave an empty piece between them.
        if (!stanza.isEmpty())
            stanzas << stanza;
    }
    return stanzas;
}

} // namespace lumora
