/*
 * Keeps the window's display state and ties its parts together: a change of page can end the
 * search and close the text, and opening the search changes the page. The setters signal only when
 * something differs. The picture and the finished tutorial are written to the settings, and
 * readSettings takes both back at the start.
 */
#include "window_state.h"

#include "platform/app_paths.h"
#include "settings/settings_keys.h"
#include "settings/settings_store.h"

#include <QFileInfo>
#include <QPointer>
#include <QTimer>

namespace lumora {

const QString WindowState::kDefaultBackground = QStringLiteral("assets/app_background1.jpg");

QUrl WindowState::pictureUrl(const QString &path)
{
    if (path.startsWith(QLatin1String("assets/"))) {
        // The lookup takes the name without its prefix: "assets/app_background1.jpg" is sought as
        // "app_background1.jpg".
        const QString found = AppPaths::findAsset(path.mid(int(qstrlen("assets/"))));
        return found.isEmpty() ? QUrl() : QUrl::fromLocalFile(found);
    }
    return QFileInfo::exists(path) ? QUrl::fromLocalFile(path) : QUrl();
}

WindowState::WindowState(SettingsStore &prefs, QObject *parent)
    : QObject(parent)
    , m_prefs(prefs)
    , m_background(kDefaultBackground)
    , m_bibleText(new BibleTextMemory(this))
{
}

void WindowState::readSettings()
{
    setShowTutorial(!m_prefs.boolValue(SettingsKeys::tutorialShown));
    const QString stored = m_prefs.stringValue(SettingsKeys::background);
    const QString picture = stored.isEmpty() ? kDefaultBackground : stored;
    if (picture != m_background) {
        m_background = picture;
        emit backgroundChanged();
    }
}

void WindowState::setTabIndex(int index)
{
    if (index != m_tabIndex) {
        m_tabIndex = index;
        emit tabIndexChanged();
    }
    // Checked even when the page stays the same: a query set while page 0 shows is cleared by
    // setTabIndex(0).
    if (index != 1 && (m_searchActive || !m_searchQuery.isEmpty())) {
        m_searchActive = false;
        m_searchQuery.clear();
        emit searchChanged();
    }
    if (index != 0)
        setShowText(false);
}

void WindowState::setShowText(bool show)
{
    if (show == m_showText)
        return;
    m_showText = show;
    // Forgotten before the signal, so whoever reacts to the closing finds the memory already
    // cleared.
    if (!show)
        m_bibleText->forget();
    emit showTextChanged();
}

void WindowState::setSearchActive(bool active)
{
    // Closing a search that is not active still goes on while a query remains, to clear it.
    if (active == m_searchActive && (active || m_searchQuery.isEmpty()))
        return;
    m_searchActive = active;
    if (!active)
        m_searchQuery.clear();
    emit searchChanged();
    // Page 1 is the one page on which setTabIndex leaves the search alone, so the state set above
    // survives this call.
    if (active && m_tabIndex != 1)
        setTabIndex(1);
}

void WindowState::setSearchQuery(const QString &query)
{
    if (query == m_searchQuery)
        return;
    m_searchQuery = query;
    emit searchChanged();
}

void WindowState::setShowTutorial(bool show)
{
    if (show == m_showTutorial)
        return;
    m_showTutorial = show;
    emit showTutorialChanged();
}

void WindowState::setBackground(const QString &path)
{
    const QString picture = path.isEmpty() ? kDefaultBackground : path;
    if (picture == m_background)
        return;
    m_background = picture;
    m_prefs.setString(SettingsKeys::background, m_background);
    emit backgroundChanged();
}

void WindowState::finishTutorial()
{
    m_prefs.setBool(SettingsKeys::tutorialShown, true);
    setShowTutorial(false);
}

void WindowState::noticeAction(const QString &key)
{
    if (key == QLatin1String("download"))
        setTabIndex(1);
}

void WindowState::flashFavorite()
{
    m_favoriteFlash = true;
    emit favoriteFlashChanged();
    // A second favourite within the moment keeps the icon large until the
    // last one's moment is over.
    const int flash = ++m_flashes;
    QPointer<WindowState> self(this);
    QTimer::singleShot(1200, this, [self, flash] {
        if (!self || flash != self->m_flashes)
            return;
        self->m_favoriteFlash = false;
        emit self->favoriteFlashChanged();
    });
}

} // namespace lumora
