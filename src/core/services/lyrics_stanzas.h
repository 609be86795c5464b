#pragma once

#include <QString>
#include <QStringList>

namespace lumora {

// The stanzas of a lyrics text: cut at every blank line (a line feed, any
// spaces and tabs, a line feed), each piece trimmed, empty pieces dropped.
// The editor's cards and the projection's slides are these.
QStringList splitLyricsStanzas(const QString &lyrics);

} // namespace lumora
