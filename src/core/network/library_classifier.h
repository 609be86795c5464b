#pragma once

#include "network/pcloud_library.h"

#include <QJsonObject>
#include <QStringList>

namespace lumora {

// Walks the folder tree of a pCloud listing and sorts every MP3 file in it
// into Bible chapters, worship songs and background tracks by the folders it
// lies in. One bad entry costs only that entry and a log line.
class LibraryClassifier
{
public:
    enum class Kind { Bible, Worship, Bgm, Unknown };

    // Adds the files below folder; path is the list of folder names from the
    // public root down to folder (the root itself not included).
    void parseFolder(const QJsonObject &folder, const QStringList &path);

    // The summary line and, for a Bible that is not complete, the warning and
    // one line per book whose count differs from the expected one.
    void reportCompleteness() const;

    // What was gathered so far, sorted.
    PCloudLibrary library() const;

    // The record of a file named name in the folder path.
    static BibleChapter makeChapter(const QString &name, const QStringList &path, qint64 fileId);
    // First rule that holds wins: Bible, worship, background, unknown.
    static Kind classify(const QStringList &path);
    // A path as the log writes it: [Хитове, Нови].
    static QString pathText(const QStringList &path);

private:
    void parseEntry(const QJsonValue &value, const QStringList &path);

    PCloudLibrary m_library;
};

} // namespace lumora
