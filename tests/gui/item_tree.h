#pragma once

#include <QQuickItem>
#include <QString>

namespace lumora::test::detail {

// The item of that objectName in the visual tree below `item` (where the
// items that repeaters, loaders and open popups make are), or none.
inline QQuickItem *findInTree(QQuickItem *item, const QString &name)
{
    if (!item)
        return nullptr;
    if (item->objectName() == name)
        return item;
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = findInTree(child, name))
            return found;
    }
    return nullptr;
}

} // namespace lumora::test::detail
