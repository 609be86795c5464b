/*
 * Converts a history row to and from its map form, using the same four keys both ways.
 */
#include "models/history_entry.h"

#include "models/row_values.h"

namespace lumora {

QVariantMap HistoryEntry::toMap() const
{
    return {
        {QStringLiteral("displayName"), displayName},
        {QStringLiteral("folderName"), folderName},
        {QStringLiteral("positionSeconds"), positionSeconds},
        {QStringLiteral("timestamp"), timestamp},
    };
}

HistoryEntry HistoryEntry::fromMap(const QVariantMap &map)
{
    HistoryEntry e;
    e.displayName = RowValues::text(map.value(QStringLiteral("displayName")));
    e.folderName = RowValues::text(map.value(QStringLiteral("folderName")));
    e.positionSeconds = RowValues::real(map.value(QStringLiteral("positionSeconds")));
    // A timestamp that arrives as a double loses its fraction, and one stored as text reads as 0.
    e.timestamp = RowValues::integer(map.value(QStringLiteral("timestamp")));
    return e;
}

} // namespace lumora
