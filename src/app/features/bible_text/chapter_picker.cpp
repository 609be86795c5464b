/*
 * Derives two lists from one chapter model: the distinct book names and the chapters of the chosen
 * book. A new model or a model reset runs rebuild(), which ends in fillBook(); choosing a book
 * runs fillBook() alone.
 */
#include "features/bible_text/chapter_picker.h"

#include "chapter_list_model.h"

#include <QSet>

namespace lumora {

void ChapterPicker::setChapterModel(ChapterListModel *model)
{
    if (m_model == model)
        return;
    // Otherwise a reset of the former model would still rebuild this picker.
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    if (m_model)
        connect(m_model, &QAbstractItemModel::modelReset, this, &ChapterPicker::rebuild);
    emit chapterModelChanged();
    rebuild();
}

void ChapterPicker::setBook(const QString &book)
{
    if (book == m_book)
        return;
    m_book = book;
    fillBook();
}

void ChapterPicker::rebuild()
{
    QStringList books;
    QSet<QString> seen;
    if (m_model) {
        for (const BibleChapter &c : m_model->chapters()) {
            // The set only tests for repeats; the list keeps the order of first appearance.
            if (!seen.contains(c.bookNameFormatted())) {
                seen.insert(c.bookNameFormatted());
                books.append(c.bookNameFormatted());
            }
        }
    }
    if (books != m_books) {
        m_books = books;
        emit booksChanged();
    }
    fillBook();
}

void ChapterPicker::fillBook()
{
    m_bookChapters.clear();
    if (m_model && !m_book.isEmpty()) {
        for (const BibleChapter &c : m_model->chapters()) {
            if (c.bookNameFormatted() != m_book)
                continue;
            m_bookChapters.append(QVariantMap{
                {QStringLiteral("label"), c.chapterNumberDisplay()},
                {QStringLiteral("id"), c.id()},
                {QStringLiteral("chapter"), QVariant::fromValue(c)},
            });
        }
    }
    // Emitted after each refill, even for the same book, because bookChapters shares this signal.
    emit bookChanged();
}

} // namespace lumora
