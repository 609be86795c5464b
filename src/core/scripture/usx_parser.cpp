#include "scripture/usx_parser.h"

#include "scripture/book_table.h"
#include "scripture/usx_text.h"

#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>

#include <pugixml.hpp>

#include <string>

namespace lumora {

namespace {

// Sees the tree in document order. Notes (footnotes, cross references) are
// left out of the verse text; paragraphs and character styles are
// transparent. A chapter ends only where another one starts, since the end
// milestone carries no number.
class ChapterVisitor
{
public:
    explicit ChapterVisitor(int chapter)
        : m_want(chapter)
    {
    }

    void enter(const pugi::xml_node &node)
    {
        if (node.type() == pugi::node_pcdata) {
            if (m_inChapter && m_inVerse && m_noteDepth == 0)
                m_buffer += node.value();
            return;
        }
        if (node.type() != pugi::node_element)
            return;
        const std::string_view name = UsxText::localName(node.name());
        if (name == "chapter") {
            const int number = UsxText::toInt(node.attribute("number").value());
            if (number == m_want)
                m_inChapter = true;
            else if (m_inChapter && number > 0)
                m_inChapter = false;
        } else if (name == "verse" && m_inChapter) {
            if (node.attribute("sid")) {
                m_inVerse = true;
                m_number = UsxText::toInt(node.attribute("number").value());
                m_buffer.clear(); // a verse that was never closed is dropped
            } else if (node.attribute("eid") && m_inVerse) {
                QString text = UsxText::collapse(m_buffer);
                if (!text.isEmpty())
                    m_result.append(BibleVerse(m_number, std::move(text)));
                m_inVerse = false;
            }
        } else if (name == "note" && m_inChapter) {
            ++m_noteDepth;
        }
    }

    void leave(const pugi::xml_node &node)
    {
        if (m_noteDepth > 0 && UsxText::localName(node.name()) == "note")
            --m_noteDepth;
    }

    QList<BibleVerse> take() { return std::move(m_result); }

private:
    int m_want;
    bool m_inChapter = false;
    bool m_inVerse = false;
    int m_number = 0;
    int m_noteDepth = 0;
    std::string m_buffer;
    QList<BibleVerse> m_result;
};

// The number a chapter's start marker carries ("<chapter number=\"3\" ...>"),
// or 0 for its end marker ("<chapter eid=...>") and anything unreadable.
int startMarkerNumber(QByteArrayView tag)
{
    if (tag.contains("eid="))
        return 0;
    qsizetype at = tag.indexOf("number=");
    if (at < 0 || at + 8 >= tag.size())
        return 0;
    at += 8; // past the opening quote
    int number = 0;
    for (; at < tag.size() && tag.at(at) >= '0' && tag.at(at) <= '9' && number < 100000; ++at)
        number = number * 10 + (tag.at(at) - '0');
    return number;
}

// The stretch of a book from the chapter's start marker to the next
// chapter's, as a document of its own; empty where it cannot be cut out (no
// such chapter, the book's last chapter, a chapter given twice, markers
// written otherwise).
QByteArray chapterStretch(const QByteArray &book, int chapter)
{
    static constexpr QByteArrayView kTag("<chapter");
    if (chapter <= 0)
        return {};
    const QByteArrayView all(book);
    qsizetype begin = -1;
    qsizetype end = -1;
    qsizetype from = 0;
    while (true) {
        const qsizetype at = all.indexOf(kTag, from);
        if (at < 0 || at + kTag.size() >= all.size())
            break;
        const qsizetype close = all.indexOf('>', at);
        if (close < 0)
            return {};
        from = close + 1;
        const char next = all.at(at + kTag.size());
        if (next != ' ' && next != '\t' && next != '\n' && next != '\r' && next != '/')
            continue;
        const int number = startMarkerNumber(all.sliced(at, close - at));
        if (begin < 0) {
            if (number == chapter)
                begin = at;
        } else if (end < 0) {
            if (number > 0)
                end = at;
        } else if (number == chapter) {
            // The whole book reads both stretches as the chapter.
            return {};
        }
    }
    if (end < 0)
        return {};
    return QByteArrayLiteral("<usx>") + all.sliced(begin, end - begin).toByteArray() + QByteArrayLiteral("</usx>");
}

QList<BibleVerse> readChapter(const QString &bookCode, int chapter)
{
    const QByteArray book = UsxText::readFile(UsxText::bookPath(bookCode));
    // A book is mostly other chapters (Psalm 119 is a hundredth of the
    // Psalms): where the chapter's markers stand between the book's
    // paragraphs, its stretch alone is parsed. A stretch that is not
    // well formed, or holds no verse, leaves it to the whole book.
    QByteArray stretch = chapterStretch(book, chapter);
    if (!stretch.isEmpty()) {
        QList<BibleVerse> verses = parseUsxChapterXml(std::move(stretch), chapter);
        if (!verses.isEmpty())
            return verses;
    }
    return parseUsxChapterXml(book, chapter);
}

} // namespace

QList<BibleVerse> parseUsxChapterXml(QByteArray xml, int chapter)
{
    if (xml.isEmpty())
        return {};
    pugi::xml_document doc;
    if (!UsxText::loadInPlace(doc, xml))
        return {};
    ChapterVisitor visitor(chapter);
    UsxText::walk(
        doc, [&](const pugi::xml_node &n) { visitor.enter(n); }, [&](const pugi::xml_node &n) { visitor.leave(n); });
    return visitor.take();
}

QCoro::Task<QList<BibleVerse>> parseUsxChapter(QString bookCode, int chapter)
{
    co_return co_await QtConcurrent::run(readChapter, bookCode, chapter);
}

QString _normalizeBookName(const QString &name)
{
    QString s = name.toLower().trimmed();
    qsizetype digits = 0;
    while (digits < s.size() && s.at(digits) >= QLatin1Char('0') && s.at(digits) <= QLatin1Char('9'))
        ++digits;
    if (digits > 0 && digits < s.size()) {
        const QChar c = s.at(digits);
        const bool latin = c >= QLatin1Char('a') && c <= QLatin1Char('z');
        const bool cyrillic = c.unicode() >= 0x0430 && c.unicode() <= 0x044F; // а..я
        if (latin || cyrillic)
            s.insert(digits, QLatin1Char(' '));
    }
    return s;
}

std::optional<QString> findBookCode(const QString &name)
{
    if (name.trimmed().isEmpty())
        return std::nullopt;
    const QString normalised = _normalizeBookName(name);
    const QString plain = name.toLower().trimmed();
    const QList<BookNameForm> &table = bookTable();
    for (const BookNameForm &f : table) {
        if (f.name == normalised)
            return f.code;
    }
    for (const BookNameForm &f : table) {
        if (f.name == plain)
            return f.code;
    }
    for (const BookNameForm &f : table) {
        if (normalised.contains(f.name) || f.name.contains(normalised) || plain.contains(f.name)
            || f.name.contains(plain))
            return f.code;
    }
    return std::nullopt;
}

} // namespace lumora
