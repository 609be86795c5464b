/*
 * Serves its own list of chapters to QML views through named roles and answers lookups by row or
 * id. The rows change through setChapters alone, as one model reset, so a row number holds only
 * until the next call.
 */
#include "chapter_list_model.h"

namespace lumora {

void ChapterListModel::setChapters(const ChapterList &chapters)
{
    // Compared before the assignment, while the old size is still known; the signal waits until
    // the reset is over.
    const bool countChanges = chapters.size() != m_chapters.size();
    beginResetModel();
    m_chapters = chapters;
    endResetModel();
    if (countChanges)
        emit countChanged();
}

int ChapterListModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat, so a valid parent, which is one of its rows, has no children.
    return parent.isValid() ? 0 : int(m_chapters.size());
}

QVariant ChapterListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_chapters.size())
        return {};
    const BibleChapter &c = m_chapters.at(index.row());
    switch (role) {
    case IdRole: return c.id();
    case SerialNumberRole: return c.serialNumber();
    case FolderNameRole: return c.folderName();
    case Qt::DisplayRole:
    case DisplayNameRole: return c.displayName();
    case BookNameRole: return c.bookNameFormatted();
    case ChapterNumberRole: return c.chapterNumberFormatted();
    case ChapterNumberDisplayRole: return c.chapterNumberDisplay();
    case AudioUriRole: return c.audioUriStr();
    case PCloudFileIdRole: return c.pCloudFileId();
    case IsLocalRole: return c.isLocal();
    case ChapterRole: return QVariant::fromValue(c);
    default: return {};
    }
}

QHash<int, QByteArray> ChapterListModel::roleNames() const
{
    // Delegates bind to these names, so a renamed one breaks them. Qt::DisplayRole has no name
    // here; QML gets the same text as displayName.
    return {
        {IdRole, "chapterId"},
        {SerialNumberRole, "serialNumber"},
        {FolderNameRole, "folderName"},
        {DisplayNameRole, "displayName"},
        {BookNameRole, "bookNameFormatted"},
        {ChapterNumberRole, "chapterNumberFormatted"},
        {ChapterNumberDisplayRole, "chapterNumberDisplay"},
        {AudioUriRole, "audioUriStr"},
        {PCloudFileIdRole, "pCloudFileId"},
        {IsLocalRole, "isLocal"},
        {ChapterRole, "chapter"},
    };
}

QVariant ChapterListModel::get(int row) const
{
    if (row < 0 || row >= m_chapters.size())
        return {};
    return QVariant::fromValue(m_chapters.at(row));
}

// Searches from the top and gives the first match, or -1 for an unknown id.
int ChapterListModel::indexOfId(const QString &id) const
{
    for (int i = 0; i < m_chapters.size(); ++i) {
        if (m_chapters.at(i).id() == id)
            return i;
    }
    return -1;
}

} // namespace lumora
