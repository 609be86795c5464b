#pragma once

#include "models/bible_chapter.h"
#include "scripture/usx_parser.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

namespace lumora {

// One hit of the whole-Bible search: the chapter of the list it stands in and
// the verse.
struct GlobalResult
{
    BibleChapter chapter;
    BibleVerse verse;
};

// The hits the whole-Bible search lists, in the order found, each drawn with
// the query highlighted.
class GlobalResultModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by WholeBibleSearch")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        ReferenceRole = Qt::UserRole + 1, // "Битие 1:3"
        TextRole,
        HtmlRole, // the text with the query highlighted
        ChapterRole,
        VerseNumberRole,
    };

    using QAbstractListModel::QAbstractListModel;

    // The hits of one search and the query they answer, in one change.
    void setResults(QList<GlobalResult> results, const QString &query);
    void clear() { setResults({}, {}); }
    const QList<GlobalResult> &results() const { return m_results; }
    int count() const { return int(m_results.size()); }

    Q_INVOKABLE QVariant chapterAt(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    static QString reference(const GlobalResult &result);

signals:
    void countChanged();

private:
    QList<GlobalResult> m_results;
    QString m_query;
};

} // namespace lumora
