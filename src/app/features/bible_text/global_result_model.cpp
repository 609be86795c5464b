/*
 * Serves search hits to a list view and renders them on demand. setResults() stores the hits
 * together with their query, because data() needs that query later to highlight each verse;
 * clear() goes the same way with both empty.
 */
#include "features/bible_text/global_result_model.h"

#include "features/bible_text/verse_markup.h"

namespace lumora {

void GlobalResultModel::setResults(QList<GlobalResult> results, const QString &query)
{
    // An empty list that stays empty gives views nothing to redraw, so the reset is spared; the
    // query is still kept.
    if (results.isEmpty() && m_results.isEmpty()) {
        m_query = query;
        return;
    }
    // Compared before the move below replaces the old hits.
    const bool countChanges = results.size() != m_results.size();
    beginResetModel();
    m_results = std::move(results);
    m_query = query;
    endResetModel();
    // Sent after the reset, so a listener reading count gets the new size.
    if (countChanges)
        emit countChanged();
}

QVariant GlobalResultModel::chapterAt(int row) const
{
    if (row < 0 || row >= m_results.size())
        return {};
    return QVariant::fromValue(m_results.at(row).chapter);
}

QString GlobalResultModel::reference(const GlobalResult &result)
{
    return result.chapter.bookNameFormatted() + QLatin1Char(' ') + result.chapter.chapterNumberDisplay()
           + QLatin1Char(':') + QString::number(result.verse.number());
}

int GlobalResultModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_results.size());
}

QVariant GlobalResultModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_results.size())
        return {};
    const GlobalResult &r = m_results.at(index.row());
    switch (role) {
    case ReferenceRole: return reference(r);
    case Qt::DisplayRole:
    case TextRole: return r.verse.text();
    // Built anew on each request; the verse comes back HTML-escaped even without a match.
    case HtmlRole: return VerseMarkup::highlighted(r.verse.text(), m_query);
    case ChapterRole: return QVariant::fromValue(r.chapter);
    case VerseNumberRole: return r.verse.number();
    default: return {};
    }
}

QHash<int, QByteArray> GlobalResultModel::roleNames() const
{
    return {
        {ReferenceRole, "reference"},     {TextRole, "text"}, {HtmlRole, "html"}, {ChapterRole, "chapter"},
        {VerseNumberRole, "verseNumber"},
    };
}

} // namespace lumora
