/*
 * Walks a USFM text once from front to back and turns it into calls on a UsxBuilder. The loop in
 * Reader::run hands each backslash to marker(), which parses the name and passes it to handle() or
 * closing(), and sends what lies between markers to textRun(). These methods share the cursor m_i
 * and a few flags that tell whether text is being dropped and which styles are open. Before the
 * walk, the names that have an end marker somewhere are collected, because that decides whether an
 * unknown marker is a style or a paragraph.
 */
#include "importer/usfm_reader.h"

#include "importer/import_error.h"
#include "importer/usx_builder.h"

#include <QRegularExpression>
#include <QSet>

namespace lumora::UsfmReader {

namespace {

// Strips the trailing digits, so one entry in a marker set covers every level: "q2" is looked up
// as "q" and "toc3" as "toc". The builder still receives the full name.
QString baseName(const QString &name)
{
    qsizetype end = name.size();
    while (end > 0 && name.at(end - 1).isDigit())
        --end;
    return name.left(end);
}

const QSet<QString> &paragraphMarkers()
{
    static const QSet<QString> set = {
        QStringLiteral("h"),   QStringLiteral("toc"),  QStringLiteral("toca"),   QStringLiteral("mt"),
        QStringLiteral("mte"), QStringLiteral("ms"),   QStringLiteral("mr"),     QStringLiteral("s"),
        QStringLiteral("sr"),  QStringLiteral("r"),    QStringLiteral("d"),      QStringLiteral("sp"),
        QStringLiteral("sd"),  QStringLiteral("p"),    QStringLiteral("m"),      QStringLiteral("po"),
        QStringLiteral("pr"),  QStringLiteral("cls"),  QStringLiteral("pmo"),    QStringLiteral("pm"),
        QStringLiteral("pmc"), QStringLiteral("pmr"),  QStringLiteral("pi"),     QStringLiteral("mi"),
        QStringLiteral("nb"),  QStringLiteral("pc"),   QStringLiteral("ph"),     QStringLiteral("b"),
        QStringLiteral("q"),   QStringLiteral("qr"),   QStringLiteral("qc"),     QStringLiteral("qa"),
        QStringLiteral("qm"),  QStringLiteral("qd"),   QStringLiteral("li"),     QStringLiteral("lh"),
        QStringLiteral("lf"),  QStringLiteral("lim"),  QStringLiteral("imt"),    QStringLiteral("is"),
        QStringLiteral("ip"),  QStringLiteral("ipi"),  QStringLiteral("im"),     QStringLiteral("imi"),
        QStringLiteral("ipq"), QStringLiteral("imq"),  QStringLiteral("ipr"),    QStringLiteral("iq"),
        QStringLiteral("ib"),  QStringLiteral("ili"),  QStringLiteral("iot"),    QStringLiteral("io"),
        QStringLiteral("iex"), QStringLiteral("imte"), QStringLiteral("ie"),     QStringLiteral("cl"),
        QStringLiteral("cd"),  QStringLiteral("tr"),   QStringLiteral("periph"), QStringLiteral("lit"),
    };
    return set;
}

// Paragraph-like markers whose text is not part of the book's text.
const QSet<QString> &droppedLines()
{
    static const QSet<QString> set = {QStringLiteral("rem"),    QStringLiteral("usfm"), QStringLiteral("ide"),
                                      QStringLiteral("sts"),    QStringLiteral("cp"),   QStringLiteral("pb"),
                                      QStringLiteral("restore")};
    return set;
}

// Character markers whose content is left out up to their end marker.
const QSet<QString> &droppedSpans()
{
    static const QSet<QString> set = {QStringLiteral("fig"), QStringLiteral("ca"),  QStringLiteral("va"),
                                      QStringLiteral("vp"),  QStringLiteral("cat"), QStringLiteral("ndx")};
    return set;
}

// Looked up with the full name, so a digit after one of these makes it a different marker.
const QSet<QString> &noteMarkers()
{
    static const QSet<QString> set = {QStringLiteral("f"), QStringLiteral("fe"), QStringLiteral("x"),
                                      QStringLiteral("ef"), QStringLiteral("ex")};
    return set;
}

// Styles inside a note that run until the next one or the note's end.
const QSet<QString> &noteCharMarkers()
{
    static const QSet<QString> set = {
        QStringLiteral("fr"),  QStringLiteral("ft"),  QStringLiteral("fk"),  QStringLiteral("fq"),
        QStringLiteral("fqa"), QStringLiteral("fl"),  QStringLiteral("fw"),  QStringLiteral("fp"),
        QStringLiteral("fv"),  QStringLiteral("fdc"), QStringLiteral("fm"),  QStringLiteral("xo"),
        QStringLiteral("xk"),  QStringLiteral("xq"),  QStringLiteral("xt"),  QStringLiteral("xta"),
        QStringLiteral("xop"), QStringLiteral("xot"), QStringLiteral("xnt"), QStringLiteral("xdc"),
    };
    return set;
}

struct Marker
{
    QString name; // without "\", "+" and "*"
    bool closing = false;
};

// Neither "+" nor "*" belongs to a name, so "\+nd*" gives "nd". The hyphen does, which keeps the
// "-s" and "-e" of milestones attached to it.
bool isMarkerChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_'); }

// Every marker name that occurs with an end marker ("\xyz*" or "\+xyz*")
// somewhere in the text, found in one pass: asking the whole text again for
// each new marker name made a book of many distinct markers quadratic.
QSet<QString> closedMarkers(const QString &t)
{
    QSet<QString> names;
    const qsizetype n = t.size();
    for (qsizetype i = t.indexOf(QLatin1Char('\\')); i >= 0; i = t.indexOf(QLatin1Char('\\'), i)) {
        ++i;
        if (i < n && t.at(i) == QLatin1Char('+'))
            ++i;
        const qsizetype start = i;
        while (i < n && isMarkerChar(t.at(i)))
            ++i;
        // The star must follow the name directly. The search then goes on from i, behind the name,
        // so no character is parsed twice.
        if (i > start && i < n && t.at(i) == QLatin1Char('*'))
            names.insert(t.mid(start, i - start));
    }
    return names;
}

class Reader
{
public:
    // Keeps a reference to the text, not a copy, so the text must outlive the reader.
    Reader(const QString &text, UsxBuilder &b)
        : m_t(text)
        , m_b(b)
        , m_closers(closedMarkers(text))
    {
    }

    // Each pass moves the cursor: marker() consumes at least the backslash, and a text run holds
    // at least one character. That guarantees the loop ends.
    void run()
    {
        const qsizetype n = m_t.size();
        while (m_i < n) {
            if (m_t.at(m_i) == QLatin1Char('\\')) {
                marker();
            } else {
                qsizetype next = m_t.indexOf(QLatin1Char('\\'), m_i);
                if (next < 0)
                    next = n;
                textRun(m_t.mid(m_i, next - m_i));
                m_i = next;
            }
        }
        m_b.finish();
    }

private:
    // Skips white space, line breaks included, and returns the characters up to the next space or
    // backslash. "\v 1-2 In" gives "1-2"; the result is empty when a marker or the end of the text
    // comes first.
    QString token()
    {
        const qsizetype n = m_t.size();
        while (m_i < n && m_t.at(m_i).isSpace())
            ++m_i;
        const qsizetype start = m_i;
        while (m_i < n && !m_t.at(m_i).isSpace() && m_t.at(m_i) != QLatin1Char('\\'))
            ++m_i;
        return m_t.mid(start, m_i - start);
    }

    // Stops on the line break itself, which then reaches the builder as ordinary text and is
    // ignored there as long as no paragraph is open.
    void skipToLineEnd()
    {
        const qsizetype nl = m_t.indexOf(QLatin1Char('\n'), m_i);
        m_i = nl < 0 ? m_t.size() : nl;
    }

    bool hasCloser(const QString &name) const { return m_closers.contains(name); }

    // The end of the line or the next marker, whichever comes first.
    qsizetype lineOrMarkerEnd() const
    {
        qsizetype end = m_i;
        while (end < m_t.size() && m_t.at(end) != QLatin1Char('\n') && m_t.at(end) != QLatin1Char('\\'))
            ++end;
        return end;
    }

    void marker()
    {
        const qsizetype n = m_t.size();
        // A dropped run lasts until the next marker of whatever kind, end markers and "\*"
        // included.
        m_dropRun = false;
        ++m_i; // backslash
        if (m_i < n && m_t.at(m_i) == QLatin1Char('+'))
            ++m_i;
        const qsizetype start = m_i;
        while (m_i < n && isMarkerChar(m_t.at(m_i)))
            ++m_i;
        Marker mk;
        mk.name = m_t.mid(start, m_i - start);
        if (m_i < n && m_t.at(m_i) == QLatin1Char('*')) {
            mk.closing = true;
            ++m_i;
        }
        if (mk.name.isEmpty()) // a lone "\*" ends a milestone
            return;
        if (!mk.closing) {
            // Without this, a name such as "ts" in "\ts\*" would reach handle() and could start a
            // paragraph.
            if (m_t.mid(m_i, 2) == QStringLiteral("\\*")) { // milestone without attributes
                m_i += 2;
                return;
            }
            // One space or line break belongs to the opening marker. After an end marker it is
            // kept, since in "\nd Lord\nd* said" it separates two words.
            if (m_i < n && m_t.at(m_i).isSpace())
                ++m_i;
        }
        handle(mk);
    }

    // The order of the tests matters: milestones and dropped spans come first, so that nothing
    // inside a dropped span reaches the builder, and the fallback to paragraph or style comes
    // last.
    void handle(const Marker &mk)
    {
        const QString &name = mk.name;
        if (name.endsWith(QLatin1String("-s")) || name.endsWith(QLatin1String("-e"))) {
            m_dropRun = true; // milestone attributes up to "\*"
            return;
        }
        // Inside a dropped span only its own end marker has an effect.
        if (!m_dropSpan.isEmpty()) {
            if (mk.closing && name == m_dropSpan)
                m_dropSpan.clear();
            return;
        }
        if (mk.closing) {
            closing(name);
            return;
        }
        // The book code is read separately by bookCode(), so the whole line is passed over here.
        if (name == QLatin1String("id")) {
            token();
            skipToLineEnd();
            return;
        }
        if (name == QLatin1String("c")) {
            m_b.startChapter(token());
            return;
        }
        if (name == QLatin1String("v")) {
            m_b.startVerse(token());
            if (m_i < m_t.size() && m_t.at(m_i).isSpace())
                ++m_i;
            return;
        }
        if (noteMarkers().contains(name)) {
            const QString caller = token();
            if (m_i < m_t.size() && m_t.at(m_i).isSpace())
                ++m_i;
            // In "\f \ft text" the token is empty because a marker follows at once, and "+" stands
            // in as the caller.
            m_b.startNote(name, caller.isEmpty() ? QStringLiteral("+") : caller);
            m_noteChar = false;
            return;
        }
        // Note styles follow one another instead of nesting: in "\fr 1.2 \ft text", \ft first
        // closes \fr. Outside a note the same names are handled like other markers.
        if (m_b.inNote() && noteCharMarkers().contains(name)) {
            if (m_noteChar)
                m_b.endChar();
            m_b.startChar(name);
            m_noteChar = true;
            return;
        }
        if (droppedSpans().contains(name)) {
            m_dropSpan = name;
            return;
        }
        const QString base = baseName(name);
        if (droppedLines().contains(base)) {
            m_dropRun = true;
            return;
        }
        // \h sets the book name wherever it stands. \toc2 does so only if neither marker came
        // before it, so "\h Genesis" wins over "\toc2 Gen" in either order. The cursor stays put,
        // and the line also becomes a paragraph.
        if (name == QLatin1String("h") || name == QLatin1String("toc2")) {
            const qsizetype end = lineOrMarkerEnd();
            if (name == QLatin1String("h") || m_bookNameFromToc)
                m_b.setBookName(m_t.mid(m_i, end - m_i));
            m_bookNameFromToc = false;
        }
        // An unknown name with no end marker anywhere in the text is taken as a paragraph.
        // Starting one closes all styles in the builder, so the lists kept here are reset with it.
        if (paragraphMarkers().contains(base) || !hasCloser(name)) {
            m_noteChar = false;
            m_chars.clear();
            m_b.startPara(name);
            return;
        }
        // A character style (or word markup, kept as plain text). The list
        // is searched at every end marker: it stays as shallow as the
        // builder's nesting.
        if (m_chars.size() >= UsxBuilder::kMaxInlineDepth)
            throw ImportError(QStringLiteral("character styles nested deeper than %1 levels (\\%2)")
                                  .arg(UsxBuilder::kMaxInlineDepth)
                                  .arg(name)
                                  .toStdString());
        // "w" is remembered although the builder is not told of it: textRun() needs it to cut off
        // the attributes, and closing() to find its start.
        m_chars.append(name);
        if (name != QLatin1String("w"))
            m_b.startChar(name);
    }

    void closing(const QString &name)
    {
        if (noteMarkers().contains(name)) {
            m_b.endNote();
            m_noteChar = false;
            return;
        }
        if (noteCharMarkers().contains(name) && m_noteChar) {
            m_b.endChar();
            m_noteChar = false;
            return;
        }
        // An end marker whose style is not open is ignored, for instance after a new paragraph has
        // cleared the list. With "add", "nd", "w" open, "\add*" removes all three but calls
        // endChar() twice, since "w" has no element.
        const qsizetype at = m_chars.lastIndexOf(name);
        if (at < 0)
            return;
        // Close what is still open inside it as well.
        while (m_chars.size() > at) {
            if (m_chars.last() != QLatin1String("w"))
                m_b.endChar();
            m_chars.removeLast();
        }
    }

    void textRun(QString run)
    {
        if (m_dropRun || !m_dropSpan.isEmpty())
            return;
        // "word|lemma=..." inside a character style: the attributes are not text.
        if (!m_chars.isEmpty()) {
            // For "gnat|lemma=..." only "gnat" is passed on. With no style open, a bar is ordinary
            // text and stays.
            const qsizetype bar = run.indexOf(QLatin1Char('|'));
            if (bar >= 0)
                run.truncate(bar);
        }
        m_b.text(run);
    }

    const QString &m_t;
    UsxBuilder &m_b;
    qsizetype m_i = 0;
    // Open character styles outside the note styles, innermost last.
    QStringList m_chars;
    // Name of the span being dropped, empty when there is none.
    QString m_dropSpan;
    bool m_dropRun = false;
    // True while a note style opened by handle() still awaits its endChar().
    bool m_noteChar = false;
    bool m_bookNameFromToc = true;
    const QSet<QString> m_closers;
};

} // namespace

// Takes the first three letters or digits after \id, so "\id gen" gives "GEN". The white space
// required after "id" keeps \ide from matching.
QString bookCode(const QString &usfm)
{
    static const QRegularExpression re(QStringLiteral("\\\\id\\s+([A-Za-z0-9]{3})"));
    const auto m = re.match(usfm);
    return m.hasMatch() ? m.captured(1).toUpper() : QString();
}

// The builder is finished when this returns. An ImportError for styles nested too deeply passes
// through to the caller and leaves the builder with only part of the book.
void read(const QString &usfm, UsxBuilder &builder) { Reader(usfm, builder).run(); }

} // namespace lumora::UsfmReader
