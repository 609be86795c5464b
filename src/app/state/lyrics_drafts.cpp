/*
 * Holds at most one draft for each lyrics file, keyed by its path, and hands it out once.
 */
#include "state/lyrics_drafts.h"

namespace lumora {

void LyricsDrafts::keep(const QString &songId, const QString &text, const LyricsVersion &base)
{
    m_drafts.insert(key(songId), {text, base});
}

std::optional<QString> LyricsDrafts::take(const QString &songId, const LyricsVersion &now)
{
    const auto found = m_drafts.constFind(key(songId));
    if (found == m_drafts.constEnd())
        return std::nullopt;
    // Copied first, because erasing the entry invalidates the iterator it is read through.
    const Draft draft = *found;
    m_drafts.erase(found);
    if (draft.base != now)
        return std::nullopt;
    return draft.text;
}

void LyricsDrafts::drop(const QString &songId) { m_drafts.remove(key(songId)); }

} // namespace lumora
