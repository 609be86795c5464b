#pragma once

#include <QMetaType>
#include <QString>
#include <QVariantMap>

namespace lumora {

// A favourite position: at most one per item (displayName, folderName).
struct FavoriteEntry
{
    Q_GADGET
    Q_PROPERTY(QString displayName MEMBER displayName)
    Q_PROPERTY(QString folderName MEMBER folderName)
    Q_PROPERTY(double positionSeconds MEMBER positionSeconds)

public:
    QString displayName;
    QString folderName;
    double positionSeconds = 0;

    // Keys displayName, folderName, positionSeconds (no row id).
    QVariantMap toMap() const;
    static FavoriteEntry fromMap(const QVariantMap &map);

    bool operator==(const FavoriteEntry &) const = default;
};

} // namespace lumora

Q_DECLARE_METATYPE(lumora::FavoriteEntry)
