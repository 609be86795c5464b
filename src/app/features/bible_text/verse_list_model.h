#pragma once

#include "scripture/usx_parser.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

namespace lumora {

// The verses the text screen lists: the chapter's verses, or those a chapter
// query keeps. Rows know their index in the whole chapter, since the current
// verse is counted there. Marking another verse current touches two rows and
// never rebuilds the list.
class VerseListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by BibleTextController")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(int textPixelSize READ textPixelSize WRITE setTextPixelSize NOTIFY textPixelSizeChanged)
    // The query drawn highlighted; empty for none.
    Q_PROPERTY(QString highlight READ highlight NOTIFY highlightChanged)

public:
    enum Role {
        NumberRole = Qt::UserRole + 1,
        TextRole,
        HtmlRole, // the whole paragraph, with the query highlighted, as rich text
        StyledRole, // the same without a highlight, in a plain Text's lighter markup
        VerseIndexRole, // the index in the whole chapter
        CurrentRole,
    };

    using QAbstractListModel::QAbstractListModel;

    // A new chapter: every verse is listed, whatever the query.
    void setVerses(const QList<BibleVerse> &verses);
    const QList<BibleVerse> &verses() const { return m_verses; }
    // Keeps the verses whose lower-cased text contains `query` (every verse
    // for an empty one).
    void filter(const QString &query);
    // Occurrences of `query` are drawn highlighted.
    void setHighlight(const QString &query);
    QString highlight() const { return m_highlight; }
    // An index into the whole chapter; -1 marks none.
    void setCurrentVerse(int verseIndex);
    int currentVerse() const { return m_current; }

    int count() const { return int(m_rows.size()); }
    int textPixelSize() const { return m_textPixelSize; }
    void setTextPixelSize(int size);

    // The row that lists a verse of the chapter, or -1 when the filter hides
    // it.
    Q_INVOKABLE int rowOfVerse(int verseIndex) const;
    Q_INVOKABLE int verseIndexOfRow(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();
    void textPixelSizeChanged();
    void highlightChanged();

private:
    void replaceRows(QList<int> rows);
    void touchVerse(int verseIndex, const QList<int> &roles);

    QList<BibleVerse> m_verses;
    QList<int> m_rows; // verse indices shown, in order
    QString m_highlight;
    int m_current = -1;
    int m_textPixelSize = 16;
};

} // namespace lumora
