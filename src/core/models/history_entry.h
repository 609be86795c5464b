#pragma once

#include <QMetaType>
#include <QString>
#include <QVariantMap>

namespace lumora {

// Where the user stopped in one item: a row of the history table. An item is
// known by its pair (displayName, folderName).
struct HistoryEntry
{
    Q_GADGET
    Q_PROPERTY(QString displayName MEMBER displayName)
    Q_PROPERTY(QString folderName MEMBER folderName)
    Q_PROPERTY(double positionSeconds MEMBER positionSeconds)
    Q_PROPERTY(qint64 timestamp MEMBER timestamp)

public:
    QString displayName;
    QString folderName;
    double positionSeconds = 0;
    qint64 timestamp = 0; // milliseconds since 1970-01-01 UTC

    // Keys displayName, folderName, positionSeconds, timestamp (no row id).
    QVariantMap toMap() const;
    // Reads the same keys; a position stored as an integer reads as a double,
    // a missing or null value as empty text or 0.
    static HistoryEntry fromMap(const QVariantMap &map);

    bool operator==(const HistoryEntry &) const = default;
};

} // namespace lumora

Q_DECLARE_METATYPE(lumora::HistoryEntry)
