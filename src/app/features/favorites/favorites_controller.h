#pragma once

#include "models/bible_chapter.h"
#include "models/favorite_entry.h"

#include "page_controller.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace lumora {

// The favourites page's state: the saved positions as the database holds
// them, with their titles, and the operations on them. A failed database
// call ends the operation where it failed (logged), with no notice.
class FavoritesController : public lumora::PageController
{
    Q_OBJECT
    QML_ELEMENT
    // One map per entry: displayName, folderName, positionSeconds, title,
    // time.
    Q_PROPERTY(QVariantList entries READ entries NOTIFY entriesChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY entriesChanged)

public:
    explicit FavoritesController(QObject *parent = nullptr);

    QVariantList entries() const;
    bool loading() const { return m_loading; }

    Q_INVOKABLE void load();
    // Saves what is loaded now at the window's present position.
    Q_INVOKABLE void addCurrent();
    // False when the database refused; the entry then stays.
    Q_INVOKABLE bool remove(int row);
    Q_INVOKABLE void play(int row);

    // The Bible chapters, then the worship songs: the first with both names
    // equal, else the first with the same displayName.
    std::optional<BibleChapter> findChapter(const QString &displayName, const QString &folderName) const;

signals:
    void entriesChanged();

protected:
    void attach(LumoraAppState &state) override;

private:
    QString titleOf(const FavoriteEntry &entry) const;

    QList<FavoriteEntry> m_entries;
    bool m_loading = true;
};

} // namespace lumora
