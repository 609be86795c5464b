/*
 * Lists a chapter's verses through a layer of indices: m_verses holds the whole chapter, m_rows
 * the indices now shown. setVerses() and filter() swap m_rows under a model reset, while a new
 * highlight, current verse or text size only announces changed roles, and data() builds the markup
 * when asked. The current verse is kept as a chapter index, so it survives filtering.
 */
#include "features/bible_text/verse_list_model.h"

#include "features/bible_text/verse_markup.h"

#include <algorithm>
#include <numeric>

namespace lumora {

void VerseListModel::setVerses(const QList<BibleVerse> &verses)
{
    // Until replaceRows() has run, m_rows still holds indices of the former chapter, so nothing
    // may call data() in between.
    m_verses = verses;
    QList<int> all(verses.size());
    std::iota(all.begin(), all.end(), 0);
    replaceRows(std::move(all));
}

void VerseListModel::filter(const QString &query)
{
    QList<int> rows;
    rows.reserve(m_verses.size());
    for (qsizetype i = 0; i < m_verses.size(); ++i) {
        // Only the verse is lower-cased, so the query must arrive in lower case: "Бог" would match
        // nothing, "бог" matches both spellings.
        if (query.isEmpty() || m_verses.at(i).text().toLower().contains(query))
            rows.append(int(i));
    }
    replaceRows(std::move(rows));
}

void VerseListModel::replaceRows(QList<int> rows)
{
    const bool countChanges = rows.size() != m_rows.size();
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
    if (countChanges)
        emit countChanged();
}

void VerseListModel::setHighlight(const QString &query)
{
    if (query == m_highlight)
        return;
    m_highlight = query;
    emit highlightChanged();
    // The last index needs at least one row. StyledRole carries no highlight, so it is left out.
    if (!m_rows.isEmpty())
        emit dataChanged(index(0), index(int(m_rows.size()) - 1), {HtmlRole});
}

void VerseListModel::setCurrentVerse(int verseIndex)
{
    if (verseIndex == m_current)
        return;
    const int old = m_current;
    m_current = verseIndex;
    // Sent after m_current changes, because data() compares with it: the old row must now read as
    // unmarked.
    touchVerse(old, {HtmlRole, StyledRole, CurrentRole});
    touchVerse(m_current, {HtmlRole, StyledRole, CurrentRole});
}

void VerseListModel::touchVerse(int verseIndex, const QList<int> &roles)
{
    // A verse the filter hides has no row, so no signal is due.
    const int row = rowOfVerse(verseIndex);
    if (row >= 0)
        emit dataChanged(index(row), index(row), roles);
}

void VerseListModel::setTextPixelSize(int size)
{
    if (size == m_textPixelSize || size <= 0)
        return;
    m_textPixelSize = size;
    emit textPixelSizeChanged();
    // styledParagraph() takes no size, so only HtmlRole changes.
    if (!m_rows.isEmpty())
        emit dataChanged(index(0), index(int(m_rows.size()) - 1), {HtmlRole});
}

int VerseListModel::rowOfVerse(int verseIndex) const
{
    if (verseIndex < 0)
        return -1;
    // Rows are in chapter order, so the search can halve.
    const auto it = std::lower_bound(m_rows.cbegin(), m_rows.cend(), verseIndex);
    // With rows 2, 5, 9, verse 5 gives row 1; verse 6 lands on the 9, which differs, so -1.
    return it != m_rows.cend() && *it == verseIndex ? int(it - m_rows.cbegin()) : -1;
}

int VerseListModel::verseIndexOfRow(int row) const { return row >= 0 && row < m_rows.size() ? m_rows.at(row) : -1; }

int VerseListModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

QVariant VerseListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_rows.size())
        return {};
    const int verseIndex = m_rows.at(index.row());
    const BibleVerse &verse = m_verses.at(verseIndex);
    switch (role) {
    case NumberRole: return verse.number();
    case Qt::DisplayRole:
    case TextRole: return verse.text();
    case HtmlRole:
        return VerseMarkup::paragraph(verse.number(), verse.text(), m_highlight, verseIndex == m_current,
                                      m_textPixelSize);
    case StyledRole: return VerseMarkup::styledParagraph(verse.number(), verse.text(), verseIndex == m_current);
    case VerseIndexRole: return verseIndex;
    case CurrentRole: return verseIndex == m_current;
    default: return {};
    }
}

QHash<int, QByteArray> VerseListModel::roleNames() const
{
    return {
        {NumberRole, "number"},         {TextRole, "text"},       {HtmlRole, "html"}, {StyledRole, "styled"},
        {VerseIndexRole, "verseIndex"}, {CurrentRole, "current"},
    };
}

} // namespace lumora
