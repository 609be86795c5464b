#pragma once

#include "models/bible_chapter.h"

#include <QString>

namespace lumora {

class PlayerDb;

// The lists of the last pCloud listing, kept in player.db so that the next
// start shows them at once.
enum class CachedList { bible, worship, bgm };

class PlaylistCache
{
public:
    // The database is not owned and must outlive the cache.
    explicit PlaylistCache(PlayerDb &db);

    // The key each list is stored under.
    static QString key(CachedList list);

    // The stored list; empty when there is none or it cannot be read (logged).
    ChapterList load(CachedList list) const;
    // Replaces the stored list. An empty list is never stored, so a listing
    // that came back empty keeps the last good one. Failures are logged.
    void store(CachedList list, const ChapterList &items);

private:
    PlayerDb &m_db;
};

} // namespace lumora
