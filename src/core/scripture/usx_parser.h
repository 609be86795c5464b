#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace lumora {

// One verse of a chapter: its number (0 for a bridge such as 1-2 or a
// missing number) and its text, whitespace collapsed, never empty.
class BibleVerse
{
public:
    BibleVerse() = default;
    BibleVerse(int number, QString text)
        : m_number(number)
        , m_text(std::move(text))
    {
    }
    int number() const { return m_number; }
    const QString &text() const { return m_text; }
    bool operator==(const BibleVerse &o) const { return m_number == o.m_number && m_text == o.m_text; }

private:
    int m_number = 0;
    QString m_text;
};

// The verses of one chapter of a USX 3 book, in document order. Reads
// "bible/<CODE>.usx" (the user's imported copy first) on a worker thread and
// never fails: a missing book, malformed XML or a chapter past the end gives
// an empty list.
QCoro::Task<QList<BibleVerse>> parseUsxChapter(QString bookCode, int chapter);

// The same over the text of a book already in memory.
QList<BibleVerse> parseUsxChapterXml(QByteArray xml, int chapter);

// The USX code of a Bulgarian book name ("1Царе", "Псалом 23"), or none.
std::optional<QString> findBookCode(const QString &name);

// Lower case, trimmed, and one space between leading digits and a letter:
// "1Царе" gives "1 царе".
QString _normalizeBookName(const QString &name);

} // namespace lumora
