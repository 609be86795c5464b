/*
 * Keeps a copy of the saved positions in memory and ties them to playable items. Adding writes to
 * the database and reads everything back, while removing deletes there first and then drops the
 * same row here. Entries hold names and a position, not an item, so playing and titling look the
 * item up in the library lists each time. That is why a change of those lists also announces the
 * entries as changed.
 */
#include "features/favorites/favorites_controller.h"

#include "app_services.h"
#include "database/player_db.h"
#include "lumora_app_state.h"
#include "platform/log.h"
#include "player_format.h"
#include "state/library_lists.h"
#include "state/notices.h"
#include "state/playback_controller.h"

namespace lumora {

namespace {
void logFailure(const std::exception &e) { logLine(QStringLiteral("[Favorites] ") + QString::fromUtf8(e.what())); }
} // namespace

FavoritesController::FavoritesController(QObject *parent)
    : PageController(parent)
{
}

void FavoritesController::attach(LumoraAppState &state)
{
    // Titles and taps follow the lists.
    connect(state.library(), &LibraryLists::listsChanged, this, &FavoritesController::entriesChanged);
    // The first read happens here, once the state is there; load returns at once without it.
    load();
}

void FavoritesController::load()
{
    if (!m_state)
        return;
    try {
        m_entries = m_state->services().db().getFavorites();
    } catch (const std::exception &e) {
        // The earlier rows stay, and loading stays true if no read has succeeded yet.
        logFailure(e);
        return;
    }
    m_loading = false;
    emit entriesChanged();
}

void FavoritesController::addCurrent()
{
    if (!m_state)
        return;
    const std::optional<BibleChapter> current = m_state->playback()->currentChapter();
    // With nothing current there is no name to save, so the database is left alone.
    if (!current)
        return;
    try {
        m_state->services().db().addFavorite(
            {current->displayName(), current->folderName(), m_state->playback()->positionSec()});
    } catch (const std::exception &e) {
        logFailure(e);
        return;
    }
    // Reading back keeps the rows in the database's order, which matters because remove and play
    // take row numbers into this list.
    load();
    m_state->notices()->show(QStringLiteral("Добавено: ") + current->displayName(), 2000);
}

bool FavoritesController::remove(int row)
{
    if (!m_state || row < 0 || row >= m_entries.size())
        return false;
    try {
        m_state->services().db().removeFavorite(m_entries.at(row));
    } catch (const std::exception &e) {
        logFailure(e);
        return false;
    }
    // Only reached once the database has let the entry go, so a refusal leaves the row on show.
    m_entries.removeAt(row);
    emit entriesChanged();
    return true;
}

void FavoritesController::play(int row)
{
    if (!m_state || row < 0 || row >= m_entries.size())
        return;
    const FavoriteEntry &entry = m_entries.at(row);
    // An entry whose item is in neither list starts nothing.
    if (const std::optional<BibleChapter> chapter = findChapter(entry.displayName, entry.folderName))
        m_state->playback()->playFavorite(*chapter, entry.positionSeconds);
}

std::optional<BibleChapter> FavoritesController::findChapter(const QString &displayName,
                                                             const QString &folderName) const
{
    if (!m_state)
        return std::nullopt;
    const std::initializer_list<const ChapterList *> lists = {&m_state->library()->bible(),
                                                              &m_state->library()->allWorship()};
    for (const ChapterList *list : lists) {
        for (const BibleChapter &c : *list) {
            if (c.displayName() == displayName && c.folderName() == folderName)
                return c;
        }
    }
    // Folder names are ignored only after both lists failed on the full pair. With X in folder A
    // listed before X in folder B, an entry for X in B gets the second; an entry for X in C gets
    // the first.
    for (const ChapterList *list : lists) {
        for (const BibleChapter &c : *list) {
            if (c.displayName() == displayName)
                return c;
        }
    }
    return std::nullopt;
}

QString FavoritesController::titleOf(const FavoriteEntry &entry) const
{
    // Reads m_state unchecked, so callers must have tested it, as entries does. A name not in the
    // Bible list is shown as saved.
    if (indexOfDisplayName(m_state->library()->bible(), entry.displayName) >= 0) {
        if (const std::optional<BibleChapter> found = findChapter(entry.displayName, entry.folderName))
            return QStringLiteral("Книга ") + found->bookNameFormatted() + QStringLiteral(" - Глава ")
                   + found->chapterNumberDisplay();
    }
    return entry.displayName;
}

QVariantList FavoritesController::entries() const
{
    QVariantList out;
    if (!m_state)
        return out;
    for (const FavoriteEntry &e : m_entries) {
        out.append(QVariantMap{
            {QStringLiteral("displayName"), e.displayName},
            {QStringLiteral("folderName"), e.folderName},
            {QStringLiteral("positionSeconds"), e.positionSeconds},
            {QStringLiteral("title"), titleOf(e)},
            {QStringLiteral("time"), PlayerFormat::minutesSeconds(e.positionSeconds)},
        });
    }
    return out;
}

} // namespace lumora
