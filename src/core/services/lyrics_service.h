#pragma once

#include <QString>
#include <optional>

namespace lumora {

// The lyrics the user typed for each song: one UTF-8 text file per song id
// in "<data folder>/lyrics", named by safeName(id) + ".txt".
//
// The calls are synchronous: the files are a few kilobytes. load never fails
// (no file or an unreadable one is "no lyrics"); save and remove throw
// FileError, and save replaces the file whole, never leaving half a text.
class LyricsService
{
public:
    // Lyrics in the given folder; empty means "<data folder>/lyrics".
    explicit LyricsService(QString folder = {});

    // The folder; the first save creates it with its parents.
    QString dir() const;
    // The file of a song; always directly inside dir().
    QString filePath(const QString &id) const;

    std::optional<QString> load(const QString &id) const;
    void save(const QString &id, const QString &text) const;
    // Removes the song's lyrics; nothing happens when it has none.
    void remove(const QString &id) const;

    // Every UTF-16 unit of the id that is not an ASCII letter, digit, "_" or
    // "-" becomes "_"; the result can hold no folder separator and no dot.
    // An id too long for a file name keeps its first part and a digest of the
    // rest, so two long ids still share a file exactly when their safe forms
    // are equal.
    static QString safeName(const QString &id);

private:
    QString m_folder;
};

} // namespace lumora
