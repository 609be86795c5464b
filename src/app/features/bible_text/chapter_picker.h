#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace lumora {

class ChapterListModel;

// The book and chapter picker of the text screen: the books of the Bible
// list in the order they first appear, and the chapters of the book chosen,
// in list order.
class ChapterPicker : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(
        lumora::ChapterListModel *chapterModel READ chapterModel WRITE setChapterModel NOTIFY chapterModelChanged)
    Q_PROPERTY(QStringList books READ books NOTIFY booksChanged)
    // Empty: the first step, the books.
    Q_PROPERTY(QString book READ book WRITE setBook NOTIFY bookChanged)
    // One map per chapter of the book: label (chapterNumberDisplay), id,
    // chapter (the value the chapter-selected action takes).
    Q_PROPERTY(QVariantList bookChapters READ bookChapters NOTIFY bookChanged)

public:
    using QObject::QObject;

    ChapterListModel *chapterModel() const { return m_model; }
    void setChapterModel(ChapterListModel *model);
    QStringList books() const { return m_books; }
    QString book() const { return m_book; }
    void setBook(const QString &book);
    QVariantList bookChapters() const { return m_bookChapters; }

signals:
    void chapterModelChanged();
    void booksChanged();
    void bookChanged();

private:
    void rebuild();
    void fillBook();

    QPointer<ChapterListModel> m_model;
    QStringList m_books;
    QString m_book;
    QVariantList m_bookChapters;
};

} // namespace lumora
