#include "scripture/bible_search.h"

#include "scripture/book_table.h"
#include "scripture/usx_text.h"

#include <QtConcurrent/QtConcurrentMap>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>

#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <string>

namespace lumora {

namespace {

constexpr qsizetype kBatchSize = 8;

// Decides whether a text contains the query once whitespace is collapsed and
// the text lower-cased. The exact test converts to UTF-16; before it, a
// cheap test on the UTF-8 bytes rules most texts out: the longest piece of
// the query without whitespace must occur in the lower-cased bytes, since
// collapsing whitespace never joins or splits such a piece.
class QueryMatcher
{
public:
    explicit QueryMatcher(const QString &query)
        : m_query(query)
    {
        // Whitespace as QString::simplified sees it (QChar::isSpace).
        QString longest;
        qsizetype start = 0;
        for (qsizetype i = 0; i <= query.size(); ++i) {
            if (i == query.size() || query.at(i).isSpace()) {
                if (i - start > longest.size())
                    longest = query.mid(start, i - start);
                start = i + 1;
            }
        }
        m_piece = longest;
        m_pieceUtf8 = longest.toUtf8();
        m_pieceHasMarkup = std::any_of(m_pieceUtf8.cbegin(), m_pieceUtf8.cend(), [](char c) {
            return c == '&' || c == '<' || c == '>' || c == '"' || c == '\'';
        });
        m_asciiPiece = std::all_of(m_pieceUtf8.cbegin(), m_pieceUtf8.cend(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        for (int i = 0; i < 256; ++i)
            m_lower[i] = (i >= 'A' && i <= 'Z') ? char(i + 32) : char(i);
    }

    // False only when the text cannot contain the query.
    bool mayContain(std::string_view utf8) const
    {
        if (m_pieceUtf8.isEmpty())
            return true;
        if (!m_asciiPiece || hasAsciiLowering(utf8))
            return QString::fromUtf8(utf8.data(), qsizetype(utf8.size())).toLower().contains(m_piece);
        return asciiFoldedFind(utf8);
    }

    // The same test on raw XML, where characters may stand as references
    // (&#x41A; or &amp;): then only the parsed text can tell.
    bool mayContainXml(std::string_view xml) const
    {
        if (m_pieceHasMarkup || xml.find("&#") != std::string_view::npos)
            return true;
        return mayContain(xml);
    }

    bool matches(const QString &collapsed) const { return collapsed.toLower().contains(m_query); }

private:
    // Two characters outside ASCII lower-case to ASCII letters: U+0130 (to
    // "i" and a combining dot) and U+212A KELVIN SIGN (to "k").
    static bool hasAsciiLowering(std::string_view s)
    {
        return s.find("\xC4\xB0") != std::string_view::npos || s.find("\xE2\x84\xAA") != std::string_view::npos;
    }

    // Horspool over the text lower-cased byte by byte (ASCII only; every
    // other byte is left alone, as lower-casing leaves it outside ASCII).
    bool asciiFoldedFind(std::string_view s) const
    {
        const auto *p = reinterpret_cast<const unsigned char *>(m_pieceUtf8.constData());
        const size_t m = size_t(m_pieceUtf8.size());
        if (s.size() < m)
            return false;
        std::array<size_t, 256> shift;
        shift.fill(m);
        for (size_t i = 0; i + 1 < m; ++i)
            shift[p[i]] = m - 1 - i;
        const auto *t = reinterpret_cast<const unsigned char *>(s.data());
        size_t pos = 0;
        const size_t last = s.size() - m;
        while (pos <= last) {
            const unsigned char c = static_cast<unsigned char>(m_lower[t[pos + m - 1]]);
            if (c == p[m - 1]) {
                size_t i = 0;
                while (i + 1 < m && static_cast<unsigned char>(m_lower[t[pos + i]]) == p[i])
                    ++i;
                if (i + 1 >= m)
                    return true;
            }
            pos += shift[c];
        }
        return false;
    }

    QString m_query;
    QString m_piece;
    QByteArray m_pieceUtf8;
    bool m_asciiPiece = true;
    bool m_pieceHasMarkup = false;
    char m_lower[256];
};

// Every chapter is read; a note only counts inside a verse.
class SearchVisitor
{
public:
    SearchVisitor(const QString &code, const QueryMatcher &matcher)
        : m_code(code)
        , m_matcher(matcher)
    {
    }

    void enter(const pugi::xml_node &node)
    {
        if (node.type() == pugi::node_pcdata) {
            if (m_inVerse && m_noteDepth == 0)
                m_buffer += node.value();
            return;
        }
        if (node.type() != pugi::node_element)
            return;
        const std::string_view name = UsxText::localName(node.name());
        if (name == "chapter") {
            const int number = UsxText::toInt(node.attribute("number").value());
            if (number > 0)
                m_chapter = number;
        } else if (name == "verse") {
            if (node.attribute("sid")) {
                m_inVerse = true;
                m_verse = UsxText::toInt(node.attribute("number").value());
                m_buffer.clear();
            } else if (node.attribute("eid") && m_inVerse) {
                endVerse();
                m_inVerse = false;
            }
        } else if (name == "note" && m_inVerse) {
            ++m_noteDepth;
        }
    }

    void leave(const pugi::xml_node &node)
    {
        if (m_noteDepth > 0 && UsxText::localName(node.name()) == "note")
            --m_noteDepth;
    }

    QList<BibleVerseRef> take() { return std::move(m_hits); }

private:
    void endVerse()
    {
        if (!m_matcher.mayContain(m_buffer))
            return;
        QString text = UsxText::collapse(m_buffer);
        if (!text.isEmpty() && m_matcher.matches(text))
            m_hits.append(BibleVerseRef(m_code, m_chapter, m_verse, std::move(text)));
    }

    const QString &m_code;
    const QueryMatcher &m_matcher;
    int m_chapter = 0;
    int m_verse = 0;
    bool m_inVerse = false;
    int m_noteDepth = 0;
    std::string m_buffer;
    QList<BibleVerseRef> m_hits;
};

} // namespace

QList<BibleVerseRef> searchBookXml(const QString &bookCode, QByteArray xml, const QString &query)
{
    if (xml.isEmpty())
        return {};
    const QueryMatcher matcher(query);
    // A book whose text cannot hold the query is not parsed at all.
    if (!matcher.mayContainXml(std::string_view(xml.constData(), size_t(xml.size()))))
        return {};
    pugi::xml_document doc;
    if (!UsxText::loadInPlace(doc, xml))
        return {};
    SearchVisitor visitor(bookCode, matcher);
    UsxText::walk(
        doc, [&](const pugi::xml_node &n) { visitor.enter(n); }, [&](const pugi::xml_node &n) { visitor.leave(n); });
    return visitor.take();
}

QList<BibleVerseRef> searchBookSync(const QString &bookCode, const QString &query)
{
    return searchBookXml(bookCode, UsxText::readFile(UsxText::bookPath(bookCode)), query);
}

QCoro::Task<QList<BibleVerseRef>> _searchBook(QString bookCode, QString query)
{
    co_return co_await QtConcurrent::run(searchBookSync, bookCode, query);
}

QCoro::AsyncGenerator<QList<BibleVerseRef>> searchAllBooksStream(QString query)
{
    const QStringList &codes = canonicalBookCodes();
    for (qsizetype start = 0; start < codes.size(); start += kBatchSize) {
        const QStringList batch = codes.mid(start, kBatchSize);
        QFuture<QList<BibleVerseRef>> future = QtConcurrent::mapped(
            batch, [query](const QString &code) { return searchBookSync(code, query); });
        co_await qCoro(future).waitForFinished();
        QList<BibleVerseRef> joined;
        for (const QList<BibleVerseRef> &hits : future.results())
            joined += hits;
        if (!joined.isEmpty())
            co_yield joined;
    }
}

} // namespace lumora
