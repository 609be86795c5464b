/*
 * Reads an OSIS document as a stream and replays it as calls on a UsxBuilder, one builder per
 * book, handed to the caller's sink when the book ends. The text first goes through flattenLists,
 * since crossing list tags would stop the XML parser. Reader then maps each start tag to a builder
 * call and pushes what its end tag must do, so that end only has to pop. Elements come either as
 * containers or as pairs of empty milestones linked by sID and eID, and both forms are handled.
 * Verse numbers are held back until the first words of the verse arrive.
 */
#include "importer/osis_reader.h"

#include "importer/usx_builder.h"
#include "scripture/book_table.h"

#include <QHash>
#include <QIODevice>
#include <QXmlStreamReader>

#include <vector>

namespace lumora::OsisReader {

namespace {

// The USX code of an OSIS book name (Gen, Exod, ..., Rev); empty if unknown.
QString usxCode(const QString &osisBook)
{
    // Built once, at the first call, and shared by later ones.
    static const QHash<QString, QString> map = [] {
        const char *pairs[][2] = {
            {"Gen", "GEN"},  {"Exod", "EXO"},  {"Lev", "LEV"},   {"Num", "NUM"},    {"Deut", "DEU"},   {"Josh", "JOS"},
            {"Judg", "JDG"}, {"Ruth", "RUT"},  {"1Sam", "1SA"},  {"2Sam", "2SA"},   {"1Kgs", "1KI"},   {"2Kgs", "2KI"},
            {"1Chr", "1CH"}, {"2Chr", "2CH"},  {"Ezra", "EZR"},  {"Neh", "NEH"},    {"Esth", "EST"},   {"Job", "JOB"},
            {"Ps", "PSA"},   {"Prov", "PRO"},  {"Eccl", "ECC"},  {"Song", "SNG"},   {"Isa", "ISA"},    {"Jer", "JER"},
            {"Lam", "LAM"},  {"Ezek", "EZK"},  {"Dan", "DAN"},   {"Hos", "HOS"},    {"Joel", "JOL"},   {"Amos", "AMO"},
            {"Obad", "OBA"}, {"Jonah", "JON"}, {"Mic", "MIC"},   {"Nah", "NAM"},    {"Hab", "HAB"},    {"Zeph", "ZEP"},
            {"Hag", "HAG"},  {"Zech", "ZEC"},  {"Mal", "MAL"},   {"Matt", "MAT"},   {"Mark", "MRK"},   {"Luke", "LUK"},
            {"John", "JHN"}, {"Acts", "ACT"},  {"Rom", "ROM"},   {"1Cor", "1CO"},   {"2Cor", "2CO"},   {"Gal", "GAL"},
            {"Eph", "EPH"},  {"Phil", "PHP"},  {"Col", "COL"},   {"1Thess", "1TH"}, {"2Thess", "2TH"}, {"1Tim", "1TI"},
            {"2Tim", "2TI"}, {"Titus", "TIT"}, {"Phlm", "PHM"},  {"Heb", "HEB"},    {"Jas", "JAS"},    {"1Pet", "1PE"},
            {"2Pet", "2PE"}, {"1John", "1JN"}, {"2John", "2JN"}, {"3John", "3JN"},  {"Jude", "JUD"},   {"Rev", "REV"},
        };
        QHash<QString, QString> m;
        for (const auto &p : pairs)
            m.insert(QString::fromLatin1(p[0]), QString::fromLatin1(p[1]));
        return m;
    }();
    return map.value(osisBook);
}

// What the end tag of an open element has to do. None is pushed as well, to keep the stack in step
// with the nesting.
enum class EndAction { None, Book, Verse, Para, Note, Char, Heading };

// "Gen.1.3" gives "3"; a reference without a dot comes back whole.
QString lastPart(const QString &osisRef)
{
    const qsizetype dot = osisRef.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? osisRef : osisRef.mid(dot + 1);
}

// "Gen.1.1" gives 1, "Gen.1.1 Gen.1.2" gives the bridge 1-2.
QString verseNumber(const QString &osisID)
{
    // Only the first and last references count, so "Gen.1.1 Gen.1.2 Gen.1.3" gives 1-3. An empty
    // ID gives an empty string, and the caller falls back to the n attribute.
    const QStringList refs = osisID.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (refs.isEmpty())
        return {};
    const QString first = lastPart(refs.first());
    const QString last = lastPart(refs.last());
    return first == last ? first : first + QLatin1Char('-') + last;
}

// The state machine over the XML stream. Two separate means skip content: m_skip counts nesting
// inside a skipped container, and m_skipUntilEid waits for the end milestone of a skipped range,
// which need not lie at the same depth.
class Reader
{
public:
    // Both sinks are kept as references and must outlive the reader. onBook must be callable;
    // onSkip may be empty.
    Reader(const QByteArray &xml, const BookSink &onBook, const SkipSink &onSkip)
        : m_x(xml)
        , m_onBook(onBook)
        , m_onSkip(onSkip)
    {
    }

    QString run()
    {
        while (!m_x.atEnd()) {
            switch (m_x.readNext()) {
            case QXmlStreamReader::StartElement: start(); break;
            case QXmlStreamReader::EndElement: end(); break;
            case QXmlStreamReader::Characters:
                if (m_skip == 0 && m_book)
                    text(m_x.text().toString());
                break;
            default: break;
            }
        }
        // After a parse error the open book is not handed over, as it may be cut off in the
        // middle. Books finished before it have already gone to the sink.
        if (m_x.hasError())
            return QStringLiteral("line %1: %2").arg(m_x.lineNumber()).arg(m_x.errorString());
        // Delivers a book still open at the end of the document; does nothing when there is none.
        finishBook();
        return {};
    }

private:
    QString attr(const char *name) const { return m_x.attributes().value(QLatin1String(name)).toString(); }
    bool has(const char *name) const { return m_x.attributes().hasAttribute(QLatin1String(name)); }

    void push(EndAction a) { m_stack.push_back(a); }

    // Each start tag either raises m_skip or pushes exactly one entry on m_stack, and end undoes
    // the same one. A new branch that returns early has to keep to this, or later end tags would
    // run the wrong action.
    void start()
    {
        // Inside a skipped container only the depth is tracked: a header with one child goes 1, 2,
        // 1, 0, and reading resumes after the header's own end tag.
        if (m_skip > 0) {
            ++m_skip;
            return;
        }
        // The tags in a skipped range still push None, because their end tags will pop. The
        // element carrying the matching eID ends the range and is itself ignored.
        if (!m_skipUntilEid.isEmpty()) {
            if (attr("eID") == m_skipUntilEid)
                m_skipUntilEid.clear();
            push(EndAction::None);
            return;
        }
        const QStringView name = m_x.name();
        const QString type = attr("type");
        if (name == u"header" || name == u"figure" || name == u"index") {
            m_skip = 1;
            return;
        }
        // Front and back matter (a glossary appended to the last book,
        // introductions) is not Bible text.
        if (name == u"div" && m_book && !has("eID")
            && (type == QLatin1String("glossary") || type == QLatin1String("introduction")
                || type == QLatin1String("preface") || type == QLatin1String("coverPage")
                || type == QLatin1String("titlePage"))) {
            if (has("sID")) {
                m_skipUntilEid = attr("sID");
                push(EndAction::None);
            } else {
                m_skip = 1;
            }
            return;
        }
        if (name == u"div" && type == QLatin1String("book")) {
            bookDiv();
            return;
        }
        // Outside a book there is no builder to call, so wrappers such as the outermost elements
        // only keep their place on the stack.
        if (!m_book) {
            push(EndAction::None);
            return;
        }
        // A start milestone is an empty element whose own end tag follows at once. Its action must
        // therefore not be pushed; the element with the eID does the closing instead.
        const bool startMilestone = has("sID");
        const bool endMilestone = has("eID");
        const bool container = !startMilestone && !endMilestone;
        EndAction action = EndAction::None;
        if (name == u"chapter") {
            if (!endMilestone)
                m_book->startChapter(has("osisID") ? lastPart(attr("osisID")) : attr("n"));
        } else if (name == u"verse") {
            // The start only notes the number. Titles and paragraphs between the verse tag and its
            // first words are thus opened before the number is set, and the number lands in the
            // paragraph where the words are.
            if (endMilestone) {
                endVerse();
            } else {
                m_pendingVerse = verseNumber(attr("osisID"));
                if (m_pendingVerse.isEmpty())
                    m_pendingVerse = attr("n");
                m_hasPending = true;
                if (container)
                    action = EndAction::Verse;
            }
        } else if (name == u"div" && attr("subType") == QLatin1String("x-preverse")) {
            // While this is set, text goes to the builder ahead of the waiting verse number; the
            // end milestone sets it back to false.
            m_preverse = startMilestone;
        } else if ((name == u"div" && (type == QLatin1String("x-p") || type == QLatin1String("paragraph")))
                   || name == u"p") {
            if (endMilestone) {
                m_book->endPara();
            } else {
                m_book->startPara(QStringLiteral("p"));
                if (container)
                    action = EndAction::Para;
            }
        } else if (name == u"title") {
            const QString style = type == QLatin1String("psalm")  ? QStringLiteral("d")
                                  : type == QLatin1String("main") ? QStringLiteral("mt1")
                                                                  : QStringLiteral("s1");
            if (!endMilestone) {
                // While a heading is open flushVerse holds the verse number back, so a title
                // inside a verse does not swallow it.
                m_book->startPara(style);
                ++m_heading;
                action = EndAction::Heading;
            }
        } else if (name == u"l") {
            if (endMilestone) {
                m_book->endPara();
            } else {
                // level="2" gives q2 and a missing level gives q1; a selah line becomes qr
                // whatever its level.
                const QString level = attr("level");
                m_book->startPara(type == QLatin1String("selah")
                                      ? QStringLiteral("qr")
                                      : QStringLiteral("q") + (level.isEmpty() ? QStringLiteral("1") : level));
                if (container)
                    action = EndAction::Para;
            }
        } else if (name == u"item") {
            // Always an empty element after flattenLists: a list item starts
            // a paragraph that runs to the next block.
            m_book->startPara(QStringLiteral("li1"));
        } else if (name == u"lb") {
            // A plain line break is passed on as white space, which does not count as the first
            // words of a verse.
            if (type == QLatin1String("x-p"))
                m_book->startPara(QStringLiteral("p"));
            else
                text(QStringLiteral("\n"));
        } else if (name == u"note") {
            // Sets a waiting verse number first, so a note standing before the first word belongs
            // to this verse and not to the one before.
            flushVerse();
            const bool xref = type == QLatin1String("crossReference");
            m_book->startNote(xref ? QStringLiteral("x") : QStringLiteral("f"),
                              xref ? QStringLiteral("-") : QStringLiteral("+"));
            // Remembers the kind of each open note, because the reference inside needs a different
            // style: xo in a cross reference, fr in a footnote.
            m_noteXref.push_back(xref);
            action = EndAction::Note;
        } else if (name == u"reference" && m_book->inNote() && type == QLatin1String("annotateRef")) {
            action = charStart(m_noteXref.empty() || !m_noteXref.back() ? "fr" : "xo");
        } else if (name == u"q") {
            // The quotation mark comes from the marker attribute and is added as text for
            // containers and start milestones alike. The words-of-Jesus style needs a container,
            // whose end tag closes it.
            if (!endMilestone) {
                const QString marker = attr("marker");
                if (!marker.isEmpty())
                    text(marker);
                if (container && attr("who") == QLatin1String("Jesus"))
                    action = charStart("wj");
            }
        } else if (name == u"hi") {
            action = charStart(type == QLatin1String("italic")       ? "it"
                               : type == QLatin1String("bold")       ? "bd"
                               : type == QLatin1String("small-caps") ? "sc"
                               : type == QLatin1String("super")      ? "sup"
                                                                     : "em");
        } else if (name == u"transChange") {
            action = charStart("add");
        } else if (name == u"divineName") {
            action = charStart("nd");
        } else if (name == u"foreign") {
            action = charStart("tl");
        } else if (name == u"catchWord") {
            action = charStart("fq");
        } else if (name == u"rdg") {
            action = charStart("fqa");
        }
        // Anything else (w, seg, name, lg, milestones, ...) is transparent.
        push(container ? action : EndAction::None);
    }

    // The verse number has to be out before the style opens; otherwise the first text inside would
    // set it within the character style. Within a note no number is set. The returned action makes
    // the end tag close the style.
    EndAction charStart(const char *style)
    {
        if (!m_book->inNote())
            flushVerse();
        m_book->startChar(QString::fromLatin1(style));
        return EndAction::Char;
    }

    void bookDiv()
    {
        const QString code = usxCode(attr("osisID"));
        if (has("eID")) {
            // Only a book opened as a milestone ends at one; the end
            // milestones that some exports put inside a container book's
            // last verse are noise.
            if (m_milestoneBook)
                finishBook();
            push(EndAction::None);
            return;
        }
        // A new book closes the one before it, even when that one had no end of its own.
        finishBook();
        const bool milestone = has("sID");
        // An unknown or non-canonical book is reported under its OSIS name and skipped whole: up
        // to the matching eID for a milestone, by nesting depth for a container.
        if (code.isEmpty() || !isCanonicalBookCode(code)) {
            if (m_onSkip)
                m_onSkip(attr("osisID"));
            if (milestone) {
                m_skipUntilEid = attr("sID");
                push(EndAction::None);
            } else {
                m_skip = 1;
            }
            return;
        }
        // finishBook has left m_book null, and from here on a non-null m_book means that text
        // belongs to a book.
        m_book = std::make_unique<UsxBuilder>(code);
        m_milestoneBook = milestone;
        push(milestone ? EndAction::None : EndAction::Book);
    }

    // Mirrors start: it lowers the skip depth or pops one action.
    void end()
    {
        if (m_skip > 0) {
            --m_skip;
            return;
        }
        if (m_stack.empty())
            return;
        const EndAction a = m_stack.back();
        m_stack.pop_back();
        // The entry is popped before this test, since elements can outlast their book, as when a
        // milestone ends it inside an open container. Their actions then have no builder to work
        // on.
        if (!m_book)
            return;
        switch (a) {
        case EndAction::Book: finishBook(); break;
        case EndAction::Verse: endVerse(); break;
        case EndAction::Heading:
            --m_heading;
            m_book->endPara();
            break;
        case EndAction::Para: m_book->endPara(); break;
        case EndAction::Note:
            m_book->endNote();
            if (!m_noteXref.empty())
                m_noteXref.pop_back();
            // Makes text check whether the next word needs a space in front.
            m_afterNote = true;
            break;
        case EndAction::Char: m_book->endChar(); break;
        case EndAction::None: break;
        }
    }

    // Sets the waiting verse number, unless pre-verse matter or a heading is open; it then stays
    // waiting for a later call. Calling it with nothing waiting is harmless.
    void flushVerse()
    {
        if (!m_hasPending || m_preverse || m_heading > 0)
            return;
        m_hasPending = false;
        m_book->startVerse(m_pendingVerse);
        // A new verse starts here, so a note at the end of the previous one no longer asks for a
        // space.
        m_afterNote = false;
    }

    void endVerse()
    {
        // A verse without any words still gets its number. Both holds are lifted first, or
        // flushVerse would keep the number and the verse would be lost.
        if (m_hasPending) {
            m_preverse = false;
            m_heading = 0;
            flushVerse();
        }
        m_book->endVerse();
    }

    void text(QString t)
    {
        if (!m_skipUntilEid.isEmpty())
            return;
        const bool blank = t.trimmed().isEmpty();
        // White space between tags must not set the number, or it would land ahead of a title or
        // paragraph that follows the verse tag.
        if (!blank)
            flushVerse();
        // SWORD's export drops the space after a footnote ("God<note/>created");
        // a word glued to the word before a note was never meant.
        if (m_afterNote && !blank && !m_book->inNote()) {
            // Only a letter or digit gets the space, so a comma after the note stays attached to
            // its word. If white space did come through after the note, the last character is a
            // space and no second one is added.
            if (t.at(0).isLetterOrNumber() && !m_book->lastTextChar().isSpace())
                t.prepend(QLatin1Char(' '));
            m_afterNote = false;
        }
        m_book->text(t);
    }

    // Completes the open book and hands it to the sink; with no book open it does nothing, so
    // callers need not check. The verse, heading and note state is cleared so that nothing carries
    // over into the next book. m_stack stays as it is, because the elements still open will send
    // their end tags later.
    void finishBook()
    {
        if (!m_book)
            return;
        m_book->finish();
        // Ownership passes to the sink here, which leaves m_book null.
        m_onBook(std::move(m_book));
        m_milestoneBook = false;
        m_hasPending = false;
        m_preverse = false;
        m_heading = 0;
        m_noteXref.clear();
    }

    QXmlStreamReader m_x;
    const BookSink &m_onBook;
    const SkipSink &m_onSkip;
    std::unique_ptr<UsxBuilder> m_book;
    // One action for each open element outside a skipped container, innermost last.
    std::vector<EndAction> m_stack;
    std::vector<bool> m_noteXref;
    int m_skip = 0;
    int m_heading = 0;
    bool m_milestoneBook = false;
    // The sID of the range being skipped; empty when there is none.
    QString m_skipUntilEid;
    bool m_preverse = false;
    bool m_hasPending = false;
    bool m_afterNote = false;
    // Means something only while m_hasPending is true. The flag is separate because the number
    // itself may be empty, when the verse has neither an osisID nor an n.
    QString m_pendingVerse;
};

// Tells whether the tag name starting at this position, just after the "<", is exactly the given
// one. The character after it decides, so "list" does not match a tag called "listing".
bool tagIs(const QByteArray &xml, qsizetype at, const char *name)
{
    const qsizetype len = qsizetype(qstrlen(name));
    if (xml.size() < at + len + 1 || xml.mid(at, len) != name)
        return false;
    const char next = xml.at(at + len);
    return next == '>' || next == '/' || next == ' ' || next == '\t' || next == '\n' || next == '\r';
}

// Lists and items of an export whose tags cross verse boundaries, made
// well-formed.
QByteArray flattenLists(const QByteArray &xml)
{
    // SWORD's OSIS export opens <list> and <item> in one verse and closes
    // them in another, which is not well-formed XML. Lists only group their
    // items, so the groups go and each item becomes an empty element that
    // starts a paragraph.
    QByteArray out;
    out.reserve(xml.size());
    // Marks the start of the input not yet copied. Other tags leave it alone, so long stretches
    // are copied in one piece.
    qsizetype from = 0;
    qsizetype lt = xml.indexOf('<');
    while (lt >= 0) {
        const qsizetype at = lt + 1;
        const bool list = tagIs(xml, at, "list") || tagIs(xml, at, "/list");
        const bool itemEnd = tagIs(xml, at, "/item");
        const bool itemStart = tagIs(xml, at, "item");
        if (list || itemEnd || itemStart) {
            // A tag that never closes ends the loop; the rest is copied unchanged below, and the
            // XML parser reports the fault.
            const qsizetype gt = xml.indexOf('>', lt);
            if (gt < 0)
                break;
            // Copies up to the tag and then jumps past it: "a<item>b</item>c" becomes
            // "a<item/>bc". The text of the item stays; only its tags change.
            out.append(xml.constData() + from, lt - from);
            if (itemStart)
                out.append("<item/>");
            from = gt + 1;
            lt = xml.indexOf('<', from);
        } else {
            lt = xml.indexOf('<', at);
        }
    }
    out.append(xml.constData() + from, xml.size() - from);
    return out;
}

} // namespace

// Holds the whole document in memory, as the list tags must be rewritten before parsing. An empty
// string means success; a parse error is returned as text with its line, while books already
// finished have gone to onBook.
QString read(QIODevice *device, const BookSink &onBook, const SkipSink &onSkip)
{
    return Reader(flattenLists(device->readAll()), onBook, onSkip).run();
}

} // namespace lumora::OsisReader
