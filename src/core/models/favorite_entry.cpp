/*
 * Converts a favourite to and from its map form; reading does not reject an incomplete row, since
 * the RowValues readers turn a missing or null value into empty text or 0.
 */
#include "models/favorite_entry.h"

#include "models/row_values.h"

namespace lumora {

QVariantMap FavoriteEntry::toMap() const
{
    return {
        {QStringLiteral("displayName"), displayName},
        {QStringLiteral("folderName"), folderName},
        {QStringLiteral("positionSeconds"), positionSeconds},
    };
}

FavoriteEntry FavoriteEntry::fromMap(const QVariantMap &map)
{
    FavoriteEntry e;
    e.displayName = RowValues::text(map.value(QStringLiteral("displayName")));
    e.folderName = RowValues::text(map.value(QStringLiteral("folderName")));
    e.positionSeconds = RowValues::real(map.value(QStringLiteral("positionSeconds")));
    return e;
}

} // namespace lumora
