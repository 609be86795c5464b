/*
 * Turns a playable item into its two stored forms, a variant map and JSON text, reads the map form
 * back, and finds items in a list. Reading is strict about the six text keys and lenient about the
 * audio address and the file id, which fall back to empty text and -1. The list searches go by
 * names, not by the id that equality uses.
 */
#include "models/bible_chapter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

namespace lumora {

BibleChapter::BibleChapter(QString id, QString serialNumber, QString folderName, QString displayName,
                           QString bookNameFormatted, QString chapterNumberFormatted, QString audioUriStr,
                           qint64 pCloudFileId)
    : m_id(std::move(id))
    , m_serialNumber(std::move(serialNumber))
    , m_folderName(std::move(folderName))
    , m_displayName(std::move(displayName))
    , m_bookNameFormatted(std::move(bookNameFormatted))
    , m_chapterNumberFormatted(std::move(chapterNumberFormatted))
    , m_audioUriStr(std::move(audioUriStr))
    , m_pCloudFileId(pCloudFileId)
{
}

// Drops leading zeros by a round trip through a number: "007" gives "7". Text that is not a whole
// decimal number, the empty string included, comes back unchanged.
QString BibleChapter::chapterNumberDisplay() const
{
    bool ok = false;
    const qlonglong n = m_chapterNumberFormatted.toLongLong(&ok, 10);
    return ok ? QString::number(n) : m_chapterNumberFormatted;
}

QVariantMap BibleChapter::toMap() const
{
    return {
        {QStringLiteral("id"), m_id},
        {QStringLiteral("serialNumber"), m_serialNumber},
        {QStringLiteral("folderName"), m_folderName},
        {QStringLiteral("displayName"), m_displayName},
        {QStringLiteral("bookNameFormatted"), m_bookNameFormatted},
        {QStringLiteral("chapterNumberFormatted"), m_chapterNumberFormatted},
        {QStringLiteral("audioUriStr"), m_audioUriStr},
        {QStringLiteral("pCloudFileId"), m_pCloudFileId},
    };
}

QByteArray BibleChapter::toJson() const
{
    // QJsonObject sorts its keys, so the stored order is written by hand.
    auto str = [](const QString &s) {
        // A one-element array lets Qt do the quoting and escaping; cutting the first and last byte
        // removes the brackets, so ["a"] becomes "a" with its quotes kept.
        return QJsonDocument(QJsonArray{s}).toJson(QJsonDocument::Compact).mid(1).chopped(1);
    };
    QByteArray out = "{";
    out += "\"id\":" + str(m_id);
    out += ",\"serialNumber\":" + str(m_serialNumber);
    out += ",\"folderName\":" + str(m_folderName);
    out += ",\"displayName\":" + str(m_displayName);
    out += ",\"bookNameFormatted\":" + str(m_bookNameFormatted);
    out += ",\"chapterNumberFormatted\":" + str(m_chapterNumberFormatted);
    out += ",\"audioUriStr\":" + str(m_audioUriStr);
    out += ",\"pCloudFileId\":" + QByteArray::number(m_pCloudFileId);
    out += "}";
    return out;
}

BibleChapter BibleChapter::fromMap(const QVariantMap &map)
{
    auto required = [&map](const char *key) -> QString {
        const QString k = QString::fromLatin1(key);
        const auto it = map.constFind(k);
        // An empty text passes; only an absent key or a value of another type throws, and the
        // message names the key.
        if (it == map.constEnd())
            throw ChapterFormatError(std::string("missing key ") + key);
        if (it->typeId() != QMetaType::QString)
            throw ChapterFormatError(std::string("key ") + key + " is not text");
        return it->toString();
    };
    QString id = required("id");
    QString serial = required("serialNumber");
    QString folder = required("folderName");
    QString display = required("displayName");
    QString book = required("bookNameFormatted");
    QString chapnum = required("chapterNumberFormatted");

    QString uri;
    const QVariant uriV = map.value(QStringLiteral("audioUriStr"));
    if (uriV.typeId() == QMetaType::QString)
        uri = uriV.toString();

    qint64 fileId = -1;
    const QVariant idV = map.value(QStringLiteral("pCloudFileId"));
    if (idV.typeId() == QMetaType::LongLong || idV.typeId() == QMetaType::Int || idV.typeId() == QMetaType::ULongLong
        || idV.typeId() == QMetaType::UInt) {
        // Integers skip the double used below, which is exact only up to 2^53, so large ids keep
        // every digit.
        fileId = idV.toLongLong();
    } else if (idV.isValid() && !idV.isNull()) {
        // Other types go through a double: 12.9 gives 12 and the text "42" gives 42, while
        // unreadable text or a non-finite value leaves -1, which hasPCloudFile takes as no file.
        bool ok = false;
        const double d = idV.toDouble(&ok);
        if (ok && std::isfinite(d))
            fileId = static_cast<qint64>(std::trunc(d));
    }
    return BibleChapter(std::move(id), std::move(serial), std::move(folder), std::move(display), std::move(book),
                        std::move(chapnum), std::move(uri), fileId);
}

int indexOfDisplayName(const ChapterList &list, const QString &displayName)
{
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i).displayName() == displayName)
            return i;
    }
    return -1;
}

int indexOfItem(const ChapterList &list, const QString &displayName, const QString &folderName)
{
    // The whole list is searched for the exact pair before the name alone counts: with Grace in
    // folder A and then in folder B, asking for B gives 1 and asking for C gives 0.
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i).displayName() == displayName && list.at(i).folderName() == folderName)
            return i;
    }
    return indexOfDisplayName(list, displayName);
}

} // namespace lumora
