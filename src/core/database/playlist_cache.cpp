/*
 * Gives each list a fixed key and hands loading and saving to PlayerDb. Standard exceptions from
 * it end here in a log line, so a database error costs the caller only the cached list, not the
 * start.
 */
#include "database/playlist_cache.h"

#include "database/player_db.h"
#include "platform/log.h"

#include <exception>

namespace lumora {

PlaylistCache::PlaylistCache(PlayerDb &db)
    : m_db(db)
{
}

QString PlaylistCache::key(CachedList list)
{
    // Stored lists are found by these strings alone, so changing one leaves the list saved under
    // the old key unread.
    switch (list) {
    case CachedList::bible: return QStringLiteral("cached_playlist_v1");
    case CachedList::worship: return QStringLiteral("cached_worship_v1");
    case CachedList::bgm: return QStringLiteral("cached_bgm_v1");
    }
    return {};
}

ChapterList PlaylistCache::load(CachedList list) const
{
    try {
        return m_db.loadPlaylist(key(list));
    } catch (const std::exception &e) {
        logLine(QStringLiteral("[Cache] cannot read ") + key(list) + QStringLiteral(": ")
                + QString::fromUtf8(e.what()));
        return {};
    }
}

void PlaylistCache::store(CachedList list, const ChapterList &items)
{
    if (items.isEmpty())
        return;
    try {
        m_db.savePlaylist(items, key(list));
    } catch (const std::exception &e) {
        logLine(QStringLiteral("[Cache] cannot store ") + key(list) + QStringLiteral(": ")
                + QString::fromUtf8(e.what()));
    }
}

} // namespace lumora
