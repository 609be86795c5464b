/*
 * Filters a list, gathers the matches by folder and serves the groups as rows. Groups store row
 * numbers into m_list and not the items themselves, so setContent must replace the list and the
 * groups together. The other setters change one piece of state and then send dataChanged through
 * announce, while data works out each value from the current state when the view asks.
 */
#include "features/library/library_group_model.h"

#include "download/download_layout.h"

#include <QHash>

namespace lumora {

LibraryGroupModel::LibraryGroupModel(Kind kind, QObject *parent)
    : QAbstractListModel(parent)
    , m_kind(kind)
{
}

// The results are indexes into the full list, in ascending order: matches at positions 1 and 4
// give 1, 4. The query is not trimmed, so spaces in it count.
QList<int> LibraryGroupModel::filteredRows(const ChapterList &list, const QString &query)
{
    QList<int> rows;
    rows.reserve(list.size());
    const QString q = query.toLower();
    for (int i = 0; i < list.size(); ++i) {
        const BibleChapter &c = list.at(i);
        if (q.isEmpty() || c.displayName().toLower().contains(q) || c.folderName().toLower().contains(q)
            || c.bookNameFormatted().toLower().contains(q) || c.chapterNumberFormatted().toLower().contains(q))
            rows.append(i);
    }
    return rows;
}

QString LibraryGroupModel::downloadStem(const BibleChapter &chapter, Kind kind)
{
    QString name = DownloadLayout::downloadedFileName(chapter, kind == Kind::bible ? DownloadLayout::kBible
                                                                                   : DownloadLayout::kWorship);
    return name.remove(QStringLiteral(".mp3"));
}

// Items of a folder need not be adjacent: folders A, B, A give group A with rows 0 and 2, then
// group B with row 1. groupOf maps each folder to its position in groups, which saves a search for
// each item.
void LibraryGroupModel::setContent(const ChapterList &list, const QString &query)
{
    QList<Group> groups;
    QHash<QString, int> groupOf;
    for (int row : filteredRows(list, query)) {
        const QString &folder = list.at(row).folderName();
        auto it = groupOf.constFind(folder);
        if (it == groupOf.constEnd()) {
            it = groupOf.insert(folder, int(groups.size()));
            groups.append(Group{folder, {}});
        }
        groups[*it].rows.append(row);
    }

    // Equal groups mean the same folders in the same order with the same row numbers, so a reset,
    // which would make the view rebuild its delegates, is avoided. The items or the query may
    // still differ, and a query also opens groups, so dataChanged names no roles and thereby
    // covers them all.
    const bool sameShape = groups == m_groups;
    if (sameShape) {
        m_list = list;
        m_query = query;
        if (!m_groups.isEmpty())
            emit dataChanged(index(0), index(int(m_groups.size()) - 1));
        return;
    }
    // Compared here because m_groups is overwritten below. The signal itself waits until the reset
    // is over, when rowCount gives the new number.
    const bool countChanges = groups.size() != m_groups.size();
    beginResetModel();
    m_list = list;
    m_query = query;
    m_groups = std::move(groups);
    endResetModel();
    if (countChanges)
        emit countChanged();
}

void LibraryGroupModel::setExpanded(const QSet<QString> &folders)
{
    // The old set is kept because announce runs after the new one is in place and needs both to
    // find the groups that changed. ItemsRole is sent as well, since a closed group gives no
    // items.
    const QSet<QString> before = m_expanded;
    m_expanded = folders;
    announce({ExpandedRole, ItemsRole},
             [&](const Group &g) { return before.contains(g.folderName) != m_expanded.contains(g.folderName); });
}

void LibraryGroupModel::setCurrentIndex(int index)
{
    if (index == m_current)
        return;
    const int before = m_current;
    m_current = index;
    // Moving from item 2 to item 5 announces the group that holds 2 and the one that holds 5. An
    // index of -1 is in no group, so it adds none.
    announce({ActiveRole}, [&](const Group &g) { return g.rows.contains(before) || g.rows.contains(index); });
}

void LibraryGroupModel::setDownloaded(const QSet<QString> &stems)
{
    if (stems == m_downloaded)
        return;
    m_downloaded = stems;
    // Which groups the changed stems belong to is not worked out, so all of them are announced;
    // the equality test above spares the view this when a new reading of the disk finds the same
    // files.
    announce({ItemsRole}, [](const Group &) { return true; });
}

// The caller must store its new state first, because a view may read the row again as soon as the
// signal arrives.
void LibraryGroupModel::announce(const QList<int> &roles, const std::function<bool(const Group &)> &changed)
{
    for (int i = 0; i < m_groups.size(); ++i) {
        if (changed(m_groups.at(i)))
            emit dataChanged(index(i), index(i), roles);
    }
}

bool LibraryGroupModel::isExpanded(const Group &group) const
{
    // While a search text is set every group that matched is open.
    return !m_query.isEmpty() || m_expanded.contains(group.folderName);
}

bool LibraryGroupModel::isActive(const Group &group) const { return m_current >= 0 && group.rows.contains(m_current); }

QVariantList LibraryGroupModel::itemsOf(const Group &group) const
{
    QVariantList items;
    // A closed group shows nothing; its delegate need not build the items.
    if (!isExpanded(group))
        return items;
    items.reserve(group.rows.size());
    for (int row : group.rows) {
        const BibleChapter &c = m_list.at(row);
        // The index given to the view is the position in the full list, so it names the same item
        // whether or not a search is active.
        items.append(QVariantMap{
            {QStringLiteral("index"), row},
            {QStringLiteral("label"), m_kind == Kind::bible ? c.chapterNumberDisplay() : c.chapterNumberFormatted()},
            {QStringLiteral("id"), c.id()},
            {QStringLiteral("displayName"), c.displayName()},
            {QStringLiteral("downloaded"), m_downloaded.contains(downloadStem(c, m_kind))},
        });
    }
    return items;
}

// A flat list has no children, so a valid parent gives 0, as Qt expects of list models.
int LibraryGroupModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_groups.size()); }

QVariant LibraryGroupModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_groups.size())
        return {};
    const Group &g = m_groups.at(index.row());
    switch (role) {
    case FolderNameRole: return g.folderName;
    case TitleRole:
        // A group always has a first row, because setContent adds one in the same step that
        // creates the group.
        return m_kind == Kind::bible ? QStringLiteral("Книга ") + m_list.at(g.rows.first()).bookNameFormatted()
                                     : g.folderName;
    case CountRole: return int(g.rows.size());
    case ExpandedRole: return isExpanded(g);
    case ActiveRole: return isActive(g);
    case ItemsRole: return itemsOf(g);
    default: return {};
    }
}

QHash<int, QByteArray> LibraryGroupModel::roleNames() const
{
    return {
        {FolderNameRole, "folderName"}, {TitleRole, "title"},   {CountRole, "count"},
        {ExpandedRole, "expanded"},     {ActiveRole, "active"}, {ItemsRole, "items"},
    };
}

int LibraryGroupModel::rowOfFolder(const QString &folderName) const
{
    for (int i = 0; i < m_groups.size(); ++i) {
        if (m_groups.at(i).folderName == folderName)
            return i;
    }
    return -1;
}

// Uses the role names as keys, so the map has the same fields a delegate sees. A row out of range
// gives an empty map.
QVariantMap LibraryGroupModel::groupAt(int row) const
{
    QVariantMap out;
    if (row < 0 || row >= m_groups.size())
        return out;
    const QHash<int, QByteArray> names = roleNames();
    for (auto it = names.constBegin(); it != names.constEnd(); ++it)
        out.insert(QString::fromUtf8(it.value()), data(index(row), it.key()));
    return out;
}

} // namespace lumora
