#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <memory>
#include <vector>

namespace lumora {

// Builds one book as USX 3 from the events of a reader (USFM or OSIS) and
// writes it out. Chapters and verses become milestone pairs (sid/eid), every
// block a `para`, footnotes and cross references `note`, character styles
// `char`. The readers only report what they see; the builder keeps the
// nesting valid: a verse start closes open character styles and reopens them
// after the milestone (an open note ends there), a new paragraph closes
// everything inside the old one. A heading (section, major section,
// reference, title paragraphs) ends the verse it interrupts: it stands
// between verse milestones, never inside a verse; verse text that follows
// it before the next verse continues under a second start milestone of the
// same number.
class UsxBuilder
{
public:
    // Character styles and notes nest at most this deep; a source that goes
    // deeper is not a Bible text (ImportError).
    static constexpr int kMaxInlineDepth = 16;

    explicit UsxBuilder(QString bookCode);
    ~UsxBuilder();
    UsxBuilder(const UsxBuilder &) = delete;
    UsxBuilder &operator=(const UsxBuilder &) = delete;

    const QString &bookCode() const { return m_code; }

    void setBookName(const QString &name);
    // Opens chapter `number` (as written); closes the verse and chapter before.
    void startChapter(const QString &number);
    // Opens a paragraph of the given USX style (p, q1, s1, d, ...).
    void startPara(const QString &style);
    // Section headings, titles, references: paragraphs that are never verse text.
    static bool isHeadingStyle(const QString &style);
    void endPara();
    // Opens a verse; `number` is kept as written ("1-2" for a bridge).
    void startVerse(const QString &number);
    void endVerse();
    // Both throw ImportError beyond kMaxInlineDepth.
    void startNote(const QString &style, const QString &caller);
    void endNote();
    void startChar(const QString &style);
    void endChar();
    void text(const QString &text);
    // Closes whatever is open. Called by toXml when needed.
    void finish();

    bool inVerse() const { return !m_verseSid.isEmpty(); }
    bool inNote() const { return m_noteDepth > 0; }
    int chapterCount() const { return m_chapters; }
    int verseCount() const { return m_verses; }
    // The last character of verse or paragraph text outside notes; a space at
    // the start of a paragraph or verse.
    QChar lastTextChar() const { return m_lastChar; }

    QByteArray toXml();

private:
    struct Node;
    Node *container() const;
    Node *ensurePara();
    Node *append(std::unique_ptr<Node> node);
    void closeInline();
    void noteVerseContent();
    void openVerse(const QString &number);
    void resumeVerse();
    void checkDepth() const;

    QString m_code;
    QString m_bookName;
    std::unique_ptr<Node> m_root;
    Node *m_para = nullptr;
    std::vector<Node *> m_inline; // open char and note elements inside m_para
    QString m_chapter;
    QString m_verseSid;
    QString m_verseNumber;
    // The verse a heading interrupted, until its text goes on or another starts.
    QString m_suspendedVerse;
    bool m_paraIsHeading = false;
    // Where the end milestone of the open verse goes: right after the last
    // content of the verse, so headings that follow stay outside it.
    Node *m_verseEndPara = nullptr;
    int m_verseEndIndex = 0;
    int m_noteDepth = 0;
    int m_chapters = 0;
    int m_verses = 0;
    QChar m_lastChar = QLatin1Char(' ');
    bool m_finished = false;
};

} // namespace lumora
