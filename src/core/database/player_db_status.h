#pragma once

#include <QString>

namespace lumora {

// What opening player.db had to do beyond opening it. Every kind but Normal
// is worth a notice: the user's history or favourites are not where they
// were, or will not be kept.
struct PlayerDbStatus
{
    enum class Kind {
        // The file opened, was created, or was adopted as it stood.
        Normal,
        // The file could not be used (not a database, damaged, of a schema
        // this program does not know): it was renamed to setAsidePath, never
        // deleted, and a fresh one started with whatever rows could be read
        // back out of it.
        SetAside,
        // The file is held locked by another program: an empty database in
        // memory serves this run, and the file is left alone.
        Locked,
        // The file is readable but cannot be written: its rows are served
        // from memory, and changes are not kept.
        ReadOnly,
        // No file can be used (the folder cannot be written, the disk is
        // full, a folder stands in the file's place): an empty database in
        // memory serves this run.
        InMemory,
    };

    Kind kind = Kind::Normal;
    QString filePath; // player.db
    QString setAsidePath; // where a damaged file went; also set when a fresh file then failed
    QString reason; // what SQLite or the system said, for the log

    bool needsNotice() const { return kind != Kind::Normal; }
    bool keepsChanges() const { return kind == Kind::Normal || kind == Kind::SetAside; }
    // One Bulgarian sentence for the window's notice; empty for Normal.
    QString message() const;
    // One line for the log, "[PlayerDb] ..."; empty for Normal.
    QString logText() const;
};

} // namespace lumora
