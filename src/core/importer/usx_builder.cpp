/*
 * Builds one book as a tree of elements from a stream of start, end and text calls, and writes it
 * out as XML. New nodes go into the innermost open style or note, else the open paragraph, else
 * the root. Verses are pairs of milestones rather than containers, so the builder remembers where
 * the last content of the open verse ended and puts the end milestone there later. A heading
 * suspends the verse, and the next real text after it opens the verse again. toXml() finishes the
 * book before writing.
 */
#include "importer/usx_builder.h"

#include "importer/import_error.h"

#include <QSet>
#include <QXmlStreamWriter>

namespace lumora {

// Each node owns its children through unique_ptr, and nothing is removed from the tree while it is
// built. The plain pointers held for the open paragraph, the open styles and the end of the verse
// therefore stay valid when a children vector grows.
struct UsxBuilder::Node
{
    QString name; // empty for a text node
    QList<QPair<QString, QString>> attrs;
    QString text;
    std::vector<std::unique_ptr<Node>> children;

    static std::unique_ptr<Node> element(const QString &name, QList<QPair<QString, QString>> attrs = {})
    {
        auto n = std::make_unique<Node>();
        n->name = name;
        n->attrs = std::move(attrs);
        return n;
    }
};

namespace {

QString cleanText(const QString &in)
{
    // Control characters other than tab and line breaks are not allowed in
    // XML 1.0; a stray one in a source file must not make the book unreadable.
    QString out;
    out.reserve(in.size());
    for (QChar c : in) {
        const ushort u = c.unicode();
        if (u < 0x20 && u != 0x09 && u != 0x0A && u != 0x0D)
            continue;
        // These two code points are not allowed in XML 1.0 either.
        if (u == 0xFFFE || u == 0xFFFF)
            continue;
        out.append(c);
    }
    return out;
}

// An empty string counts as blank.
bool isBlank(const QString &s)
{
    for (QChar c : s) {
        if (!c.isSpace())
            return false;
    }
    return true;
}

QString withoutLevel(const QString &style)
{
    qsizetype end = style.size();
    while (end > 0 && style.at(end - 1).isDigit())
        --end;
    return style.left(end);
}

} // namespace

// The level is ignored, so "mt2" is a heading like "mt". The answer decides whether a style
// interrupts the open verse.
bool UsxBuilder::isHeadingStyle(const QString &style)
{
    static const QSet<QString> headings = {
        QStringLiteral("mt"), QStringLiteral("mte"), QStringLiteral("ms"),   QStringLiteral("mr"),
        QStringLiteral("s"),  QStringLiteral("sr"),  QStringLiteral("r"),    QStringLiteral("d"),
        QStringLiteral("sp"), QStringLiteral("sd"),  QStringLiteral("cl"),   QStringLiteral("cd"),
        QStringLiteral("qa"), QStringLiteral("imt"), QStringLiteral("imte"), QStringLiteral("is"),
    };
    return headings.contains(withoutLevel(style));
}

// Runs before a push, so m_inline never holds more than kMaxInlineDepth entries. The message names
// the place, such as "GEN 3:16", or "GEN 0" before the first chapter.
void UsxBuilder::checkDepth() const
{
    if (m_inline.size() < size_t(kMaxInlineDepth))
        return;
    const QString where = m_code + QLatin1Char(' ') + (m_chapter.isEmpty() ? QStringLiteral("0") : m_chapter)
                          + (m_verseNumber.isEmpty() ? QString() : QLatin1Char(':') + m_verseNumber);
    throw ImportError(QStringLiteral("character styles or notes nested deeper than %1 levels at %2")
                          .arg(kMaxInlineDepth)
                          .arg(where)
                          .toStdString());
}

UsxBuilder::UsxBuilder(QString bookCode)
    : m_code(std::move(bookCode))
    , m_root(Node::element(QStringLiteral("usx"), {{QStringLiteral("version"), QStringLiteral("3.0")}}))
{
}

// Defined here, where Node is a complete type, as destroying the tree requires.
UsxBuilder::~UsxBuilder() = default;

void UsxBuilder::setBookName(const QString &name) { m_bookName = name.trimmed(); }

UsxBuilder::Node *UsxBuilder::container() const
{
    if (!m_inline.empty())
        return m_inline.back();
    return m_para ? m_para : m_root.get();
}

// Hands ownership to the open container and returns a plain pointer. The new node does not become
// the container; callers that want this push it on m_inline or set m_para.
UsxBuilder::Node *UsxBuilder::append(std::unique_ptr<Node> node)
{
    Node *raw = node.get();
    container()->children.push_back(std::move(node));
    return raw;
}

UsxBuilder::Node *UsxBuilder::ensurePara()
{
    if (!m_para)
        startPara(QStringLiteral("p"));
    return m_para;
}

// Records the position after the paragraph's last direct child. Content within a style counts as
// that style, so the verse end always lands directly in the paragraph: with a verse start, a text
// and a char element the index is 3.
void UsxBuilder::noteVerseContent()
{
    if (inVerse() && m_para) {
        m_verseEndPara = m_para;
        m_verseEndIndex = int(m_para->children.size());
    }
}

// The elements stay in the tree; they merely stop receiving content.
void UsxBuilder::closeInline()
{
    m_inline.clear();
    m_noteDepth = 0;
}

void UsxBuilder::startChapter(const QString &number)
{
    // Verse and paragraph must be closed before the milestones are appended, as only then is the
    // root the container. This also drops a suspended verse, so it cannot resume in the new
    // chapter.
    endVerse();
    endPara();
    if (!m_chapter.isEmpty())
        append(
            Node::element(QStringLiteral("chapter"), {{QStringLiteral("eid"), m_code + QLatin1Char(' ') + m_chapter}}));
    m_chapter = number.trimmed();
    append(Node::element(QStringLiteral("chapter"), {{QStringLiteral("number"), m_chapter},
                                                     {QStringLiteral("style"), QStringLiteral("c")},
                                                     {QStringLiteral("sid"), m_code + QLatin1Char(' ') + m_chapter}}));
    ++m_chapters;
}

void UsxBuilder::startPara(const QString &style)
{
    const bool heading = isHeadingStyle(style);
    if (heading && inVerse()) {
        // The verse ends at its last words, before the heading.
        const QString number = m_verseNumber;
        endVerse();
        // Set after endVerse(), which clears it. A second heading in a row finds no open verse and
        // leaves the number in place.
        m_suspendedVerse = number;
    }
    // A paragraph that never received anything just changes its style, so
    // readers that open a block twice (a break, then a poetry line) leave no
    // empty paragraphs behind.
    if (m_para && m_para->children.empty() && m_inline.empty()) {
        m_para->attrs = {{QStringLiteral("style"), style}};
    } else {
        endPara();
        m_para = append(Node::element(QStringLiteral("para"), {{QStringLiteral("style"), style}}));
        m_lastChar = QLatin1Char(' ');
    }
    // Comes last because endPara() resets the flag.
    m_paraIsHeading = heading;
}

void UsxBuilder::endPara()
{
    closeInline();
    m_para = nullptr;
    m_paraIsHeading = false;
}

void UsxBuilder::startVerse(const QString &number)
{
    endVerse();
    openVerse(number.trimmed());
    // Counted here and not in openVerse(), so a verse resumed after a heading counts once.
    ++m_verses;
}

void UsxBuilder::openVerse(const QString &number)
{
    // Verse milestones stand directly in a paragraph: close the open
    // character styles and reopen them after the milestone. A note never
    // runs on into the next verse; it ends here, and so do the styles in it.
    QList<QPair<QString, QList<QPair<QString, QString>>>> reopen;
    for (Node *n : m_inline) {
        if (n->name == QLatin1String("note"))
            break;
        reopen.append({n->name, n->attrs});
    }
    closeInline();
    // A verse cannot begin in a heading, so its milestone moves to a plain paragraph.
    if (m_paraIsHeading)
        startPara(QStringLiteral("p"));
    ensurePara();
    const QString sid = m_code + QLatin1Char(' ') + (m_chapter.isEmpty() ? QStringLiteral("0") : m_chapter)
                        + QLatin1Char(':') + number;
    append(Node::element(QStringLiteral("verse"), {{QStringLiteral("number"), number},
                                                   {QStringLiteral("style"), QStringLiteral("v")},
                                                   {QStringLiteral("sid"), sid}}));
    m_verseSid = sid;
    m_verseNumber = number;
    // Needs the verse to be open already. A verse without any text then ends right behind its
    // start milestone.
    noteVerseContent();
    m_lastChar = QLatin1Char(' ');
    // Each style is appended into the one reopened before it, which restores the nesting: "add"
    // holding "nd" comes back as a new "add" holding a new "nd".
    for (const auto &r : reopen)
        m_inline.push_back(append(Node::element(r.first, r.second)));
}

// A resumed verse gets a second start milestone with the same number and sid. If verse 3 is
// interrupted by a heading, "GEN 1:3" ends before the heading and starts again in the paragraph
// after it.
void UsxBuilder::resumeVerse()
{
    if (m_suspendedVerse.isEmpty() || inVerse() || m_paraIsHeading)
        return;
    openVerse(std::exchange(m_suspendedVerse, QString()));
}

void UsxBuilder::endVerse()
{
    // Done even with no verse open, so a new verse or chapter cancels a suspended one.
    m_suspendedVerse.clear();
    if (!inVerse())
        return;
    auto eid = Node::element(QStringLiteral("verse"), {{QStringLiteral("eid"), m_verseSid}});
    Node *para = m_verseEndPara;
    if (para) {
        // The recorded paragraph may lie before the current one: a paragraph opened after the last
        // words of the verse does not pull the end milestone into it.
        const auto at = para->children.begin() + qMin<qsizetype>(m_verseEndIndex, qsizetype(para->children.size()));
        para->children.insert(at, std::move(eid));
        // Content appended later to this paragraph comes after the milestone.
    } else {
        append(std::move(eid));
    }
    m_verseSid.clear();
    m_verseEndPara = nullptr;
    m_verseEndIndex = 0;
}

void UsxBuilder::startNote(const QString &style, const QString &caller)
{
    // Checked first, so a failure leaves the tree unchanged. The verse is resumed before the note
    // is appended, or the note would stand ahead of its verse start.
    checkDepth();
    ensurePara();
    resumeVerse();
    Node *n = append(
        Node::element(QStringLiteral("note"), {{QStringLiteral("caller"), caller}, {QStringLiteral("style"), style}}));
    m_inline.push_back(n);
    ++m_noteDepth;
    noteVerseContent();
}

void UsxBuilder::endNote()
{
    // Closes the innermost note together with any character style left open
    // inside it (USFM note styles need no end marker).
    while (!m_inline.empty()) {
        Node *n = m_inline.back();
        m_inline.pop_back();
        if (n->name == QLatin1String("note")) {
            --m_noteDepth;
            break;
        }
    }
}

void UsxBuilder::startChar(const QString &style)
{
    checkDepth();
    ensurePara();
    resumeVerse();
    Node *n = append(Node::element(QStringLiteral("char"), {{QStringLiteral("style"), style}}));
    m_inline.push_back(n);
    noteVerseContent();
}

// Does nothing when a note is innermost, so a surplus call cannot close the note.
void UsxBuilder::endChar()
{
    if (!m_inline.empty() && m_inline.back()->name == QLatin1String("char"))
        m_inline.pop_back();
}

void UsxBuilder::text(const QString &raw)
{
    if (raw.isEmpty())
        return;
    // Line breaks between markers would otherwise open empty paragraphs.
    if (!m_para && isBlank(raw))
        return;
    const QString t = cleanText(raw);
    ensurePara();
    // White space alone does not resume a suspended verse. The container is looked up only
    // afterwards, because resuming replaces the open styles with new elements.
    if (!isBlank(t))
        resumeVerse();
    Node *c = container();
    // Consecutive runs are joined into one text node.
    if (!c->children.empty() && c->children.back()->name.isEmpty()) {
        c->children.back()->text += t;
    } else {
        auto n = std::make_unique<Node>();
        n->text = t;
        c->children.push_back(std::move(n));
    }
    // Follows the running text only; the words of a note leave it unchanged.
    if (m_noteDepth == 0 && !t.isEmpty())
        m_lastChar = t.back();
    noteVerseContent();
}

// Runs once. Both UsfmReader and toXml() call it, and a second pass would add another chapter end.
void UsxBuilder::finish()
{
    if (m_finished)
        return;
    endVerse();
    endPara();
    if (!m_chapter.isEmpty())
        append(
            Node::element(QStringLiteral("chapter"), {{QStringLiteral("eid"), m_code + QLatin1Char(' ') + m_chapter}}));
    m_finished = true;
}

namespace {

// Recursive, but never deeper than a paragraph and kMaxInlineDepth below it.
template <typename N> void writeNode(QXmlStreamWriter &w, const N &node)
{
    if (node.name.isEmpty()) {
        w.writeCharacters(node.text);
        return;
    }
    // An empty element needs no end tag, which is why the function returns before
    // writeEndElement() in that case. Attributes must be written before the first child, while the
    // start tag is still open.
    if (node.children.empty()) {
        w.writeEmptyElement(node.name);
    } else {
        w.writeStartElement(node.name);
    }
    for (const auto &a : node.attrs)
        w.writeAttribute(a.first, a.second);
    if (node.children.empty())
        return;
    for (const auto &child : node.children)
        writeNode(w, *child);
    w.writeEndElement();
}

} // namespace

// The root is written by hand instead of through writeNode(), because the book element and the
// line breaks are not in the tree.
QByteArray UsxBuilder::toXml()
{
    finish();
    QByteArray out;
    QXmlStreamWriter w(&out);
    // Indentation would add white space to the text of the verses.
    w.setAutoFormatting(false);
    w.writeStartDocument();
    w.writeCharacters(QStringLiteral("\n"));
    w.writeStartElement(QStringLiteral("usx"));
    for (const auto &a : m_root->attrs)
        w.writeAttribute(a.first, a.second);
    w.writeCharacters(QStringLiteral("\n"));
    w.writeStartElement(QStringLiteral("book"));
    w.writeAttribute(QStringLiteral("code"), m_code);
    w.writeAttribute(QStringLiteral("style"), QStringLiteral("id"));
    w.writeCharacters(m_bookName);
    w.writeEndElement();
    w.writeCharacters(QStringLiteral("\n"));
    // One top-level element per line: the line break between two paragraphs
    // is what separates the last word of one poetry line from the next.
    for (const auto &child : m_root->children) {
        writeNode(w, *child);
        w.writeCharacters(QStringLiteral("\n"));
    }
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

} // namespace lumora
