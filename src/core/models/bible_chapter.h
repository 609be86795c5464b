#pragma once

#include <QHash>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariantMap>
#include <stdexcept>

namespace lumora {

// A map that cannot be read as a chapter (a required key missing or not text).
class ChapterFormatError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// One playable item: a Bible chapter, a worship song or a background track.
// Immutable; two chapters are the same item exactly when their ids are equal.
class BibleChapter
{
    Q_GADGET
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString serialNumber READ serialNumber CONSTANT)
    Q_PROPERTY(QString folderName READ folderName CONSTANT)
    Q_PROPERTY(QString displayName READ displayName CONSTANT)
    Q_PROPERTY(QString bookNameFormatted READ bookNameFormatted CONSTANT)
    Q_PROPERTY(QString chapterNumberFormatted READ chapterNumberFormatted CONSTANT)
    Q_PROPERTY(QString chapterNumberDisplay READ chapterNumberDisplay CONSTANT)
    Q_PROPERTY(QString audioUriStr READ audioUriStr CONSTANT)
    Q_PROPERTY(qint64 pCloudFileId READ pCloudFileId CONSTANT)
    Q_PROPERTY(bool isLocal READ isLocal CONSTANT)

public:
    BibleChapter() = default;
    BibleChapter(QString id, QString serialNumber, QString folderName, QString displayName, QString bookNameFormatted,
                 QString chapterNumberFormatted, QString audioUriStr = {}, qint64 pCloudFileId = -1);

    const QString &id() const { return m_id; }
    const QString &serialNumber() const { return m_serialNumber; }
    const QString &folderName() const { return m_folderName; }
    const QString &displayName() const { return m_displayName; }
    const QString &bookNameFormatted() const { return m_bookNameFormatted; }
    const QString &chapterNumberFormatted() const { return m_chapterNumberFormatted; }
    // Empty when the item is not a plain local file.
    const QString &audioUriStr() const { return m_audioUriStr; }
    qint64 pCloudFileId() const { return m_pCloudFileId; }

    bool isLocal() const { return !m_audioUriStr.isEmpty(); }
    bool hasPCloudFile() const { return m_pCloudFileId != -1; }
    QString chapterNumberDisplay() const;

    // Keys in the stored order: id, serialNumber, folderName, displayName,
    // bookNameFormatted, chapterNumberFormatted, audioUriStr, pCloudFileId.
    QVariantMap toMap() const;
    // Same form as a JSON object, keeping the key order of the stored form.
    QByteArray toJson() const;
    static BibleChapter fromMap(const QVariantMap &map); // throws ChapterFormatError

    bool operator==(const BibleChapter &other) const { return m_id == other.m_id; }
    bool operator!=(const BibleChapter &other) const { return !(*this == other); }

private:
    QString m_id;
    QString m_serialNumber;
    QString m_folderName;
    QString m_displayName;
    QString m_bookNameFormatted;
    QString m_chapterNumberFormatted;
    QString m_audioUriStr;
    qint64 m_pCloudFileId = -1;
};

using ChapterList = QList<BibleChapter>;

// History, favourites and the restore know an item by its displayName: the
// index of the first item of that name, or -1.
int indexOfDisplayName(const ChapterList &list, const QString &displayName);

// A history row also names the item's folder: two songs of one name in two
// folders (a category online and the local folder, say) are two items. The
// index of the item with both, else of the first with that name (a row whose
// folder was renamed still finds its item), else -1.
int indexOfItem(const ChapterList &list, const QString &displayName, const QString &folderName);

inline size_t qHash(const BibleChapter &c, size_t seed = 0) noexcept { return qHash(c.id(), seed); }

} // namespace lumora

template <> struct std::hash<lumora::BibleChapter>
{
    size_t operator()(const lumora::BibleChapter &c) const noexcept { return qHash(c.id()); }
};

Q_DECLARE_METATYPE(lumora::BibleChapter)
