#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace lumora {

// A song's lyrics file as it is at one moment: its text, and a mark of the
// file itself. A save writes a new file in place of the old one, which still
// exists while the new one is made, so every save changes the mark, and so
// does a delete; an unsaved edit notes what it was typed over by this.
struct LyricsVersion
{
    std::optional<QString> text;
    // Empty when there is no file.
    QByteArray mark;
    bool operator==(const LyricsVersion &) const = default;
};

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
    // The text as load() gives it, with the file's mark.
    LyricsVersion version(const QString &id) const;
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
