#pragma once

#include "services/lyrics_service.h"

#include <QHash>
#include <QString>
#include <optional>

namespace lumora {

// Unsaved lyrics edits whose editor went away without the user's word (the
// window changed its layout, another page was chosen), kept for the next
// editor of the same lyrics file in this window, for this run; songs sharing
// a file share an edit. An edit comes back only over the file it was typed
// over: once that file is saved or deleted, by another editor or anything
// else, the edit is gone.
class LyricsDrafts
{
public:
    // Keeps an edit of the song's lyrics typed over `base`, in place of one
    // kept before for the same file.
    void keep(const QString &songId, const QString &text, const LyricsVersion &base);
    // Takes out the edit kept for the song's lyrics file, which is `now` as
    // it is now; none when none is kept, or when the file was saved or
    // deleted since the edit was typed (the edit is then dropped).
    std::optional<QString> take(const QString &songId, const LyricsVersion &now);
    // The song's lyrics file has just been saved or deleted.
    void drop(const QString &songId);

private:
    struct Draft
    {
        QString text;
        LyricsVersion base;
    };

    QString key(const QString &songId) const { return m_files.filePath(songId); }

    LyricsService m_files;
    QHash<QString, Draft> m_drafts;
};

} // namespace lumora
