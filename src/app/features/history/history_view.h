#pragma once

#include "models/history_entry.h"

#include <QDate>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace lumora {

class ChapterListModel;

// What the history dialog shows: the month grid with its marked days, or the
// list of one day, from the rows the window loaded before opening it. It
// reads nothing itself.
class HistoryView : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // Rows as the state's historyEntries() gives them (maps), newest first.
    Q_PROPERTY(QVariantList entries READ entries WRITE setEntries NOTIFY entriesChanged)
    Q_PROPERTY(QObject *bibleModel READ bibleModel WRITE setBibleModel NOTIFY listsChanged)
    Q_PROPERTY(QObject *worshipModel READ worshipModel WRITE setWorshipModel NOTIFY listsChanged)
    Q_PROPERTY(int monthOffset READ monthOffset WRITE setMonthOffset NOTIFY viewChanged)
    Q_PROPERTY(QString selectedDay READ selectedDay WRITE setSelectedDay NOTIFY viewChanged)
    Q_PROPERTY(QString monthTitle READ monthTitle NOTIFY viewChanged)
    // One map per cell, Monday first: day (0 = empty), key, marked, today.
    Q_PROPERTY(QVariantList cells READ cells NOTIFY viewChanged)
    Q_PROPERTY(QString dayTitle READ dayTitle NOTIFY viewChanged)
    // One map per row of the selected day: title, subtitle, chapter, position.
    Q_PROPERTY(QVariantList dayRows READ dayRows NOTIFY viewChanged)

public:
    using QObject::QObject;

    QVariantList entries() const { return m_entryMaps; }
    void setEntries(const QVariantList &entries);
    QObject *bibleModel() const;
    QObject *worshipModel() const;
    void setBibleModel(QObject *model);
    void setWorshipModel(QObject *model);
    int monthOffset() const { return m_monthOffset; }
    void setMonthOffset(int offset);
    QString selectedDay() const { return m_selectedDay; }
    void setSelectedDay(const QString &key);

    QString monthTitle() const;
    QVariantList cells() const;
    QString dayTitle() const;
    QVariantList dayRows() const;

    // Back to the current month with no day selected (each opening).
    Q_INVOKABLE void reset();

signals:
    void entriesChanged();
    void listsChanged();
    void viewChanged();

private:
    QVariantList m_entryMaps;
    QList<HistoryEntry> m_entries;
    QPointer<ChapterListModel> m_bible;
    QPointer<ChapterListModel> m_worship;
    int m_monthOffset = 0;
    QString m_selectedDay;
};

} // namespace lumora
