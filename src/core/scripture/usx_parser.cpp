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

QList<BibleVerse> readChapter(const QString &bookCode, int chapter)
{
    return parseUsxChapterXml(UsxText::readFile(UsxText::bookPath(bookCode)), chapter);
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
