#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <qcoro/qcoroasyncgenerator.h>
#include <qcoro/qcorotask.h>

namespace lumora {

// One hit of the whole-Bible search.
class BibleVerseRef
{
public:
    BibleVerseRef() = default;
    BibleVerseRef(QString bookCode, int chapter, int verse, QString text)
        : m_bookCode(std::move(bookCode))
        , m_chapter(chapter)
        , m_verse(verse)
        , m_text(std::move(text))
    {
    }
    const QString &bookCode() const { return m_bookCode; }
    int chapter() const { return m_chapter; } // 0 before any chapter start
    int verse() const { return m_verse; } // 0 for a bridge or a missing number
    const QString &text() const { return m_text; }
    bool operator==(const BibleVerseRef &o) const
    {
        return m_bookCode == o.m_bookCode && m_chapter == o.m_chapter && m_verse == o.m_verse && m_text == o.m_text;
    }

private:
    QString m_bookCode;
    int m_chapter = 0;
    int m_verse = 0;
    QString m_text;
};

// Searches the 66 books for `query` (already lower-cased by the caller, not
// trimmed: its spaces count) and yields the hits in canonical order, one list
// per batch of 8 books that had any. The books of a batch are read and
// parsed at the same time on worker threads; the lists are joined and handed
// out on the caller's thread. A consumer that stops iterating (breaks out of
// QCORO_FOREACH, destroys the generator) stops the search: no book after the
// batch under way is read.
QCoro::AsyncGenerator<QList<BibleVerseRef>> searchAllBooksStream(QString query);

// The hits of one book in document order; any failure gives none.
QCoro::Task<QList<BibleVerseRef>> _searchBook(QString bookCode, QString query);

// The same, on the calling thread, over a book file or its text.
QList<BibleVerseRef> searchBookSync(const QString &bookCode, const QString &query);
QList<BibleVerseRef> searchBookXml(const QString &bookCode, QByteArray xml, const QString &query);

} // namespace lumora
