#pragma once

#include "models/bible_chapter.h"

#include <QAbstractListModel>
#include <QSet>
#include <QtQml/qqmlregistration.h>
#include <functional>

namespace lumora {

// The groups of one library tab: the items of a list (filtered by the search
// text) gathered by folder name in order of first appearance, one row per
// group. A row carries its header (title, count, open, active) and, for an
// open group, the items it shows. Only the changed roles are announced when
// the current item, the open groups or the downloaded marks change, so a view
// keeps its delegates and its scroll position.
class LibraryGroupModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by LibraryController")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    enum class Kind { bible, worship };
    enum Role {
        FolderNameRole = Qt::UserRole + 1,
        TitleRole,
        CountRole,
        ExpandedRole,
        ActiveRole,
        // A list of maps: index (in the unfiltered list), label, id,
        // displayName, downloaded.
        ItemsRole,
    };

    explicit LibraryGroupModel(Kind kind, QObject *parent = nullptr);

    // The rows of the list whose displayName, folderName, bookNameFormatted
    // or chapterNumberFormatted holds the query, ignoring case; every row for
    // an empty query.
    static QList<int> filteredRows(const ChapterList &list, const QString &query);
    // The name under which a downloaded copy of the item is found among the
    // file names of its folder (with every ".mp3" taken out).
    static QString downloadStem(const BibleChapter &chapter, Kind kind);

    void setContent(const ChapterList &list, const QString &query);
    void setExpanded(const QSet<QString> &folders);
    // The current item's index in the unfiltered list, -1 when the current
    // item is not of this tab.
    void setCurrentIndex(int index);
    void setDownloaded(const QSet<QString> &stems);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // For tests and the view: the row of a folder's group, -1 when absent.
    Q_INVOKABLE int rowOfFolder(const QString &folderName) const;
    Q_INVOKABLE QVariantMap groupAt(int row) const;

signals:
    void countChanged();

private:
    struct Group
    {
        QString folderName;
        QList<int> rows;
        bool operator==(const Group &) const = default;
    };

    bool isExpanded(const Group &group) const;
    bool isActive(const Group &group) const;
    QVariantList itemsOf(const Group &group) const;
    void announce(const QList<int> &roles, const std::function<bool(const Group &)> &changed);

    Kind m_kind;
    ChapterList m_list;
    QString m_query;
    QList<Group> m_groups;
    QSet<QString> m_expanded;
    QSet<QString> m_downloaded;
    int m_current = -1;
};

} // namespace lumora
