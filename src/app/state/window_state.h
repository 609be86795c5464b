#pragma once

#include "features/bible_text/bible_text_memory.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace lumora {

class SettingsStore;

// What the window shows, apart from what plays: the page, the search of the
// library, the text overlay, the tutorial, the background picture and the
// short flash of the favourite icon.
class WindowState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of LumoraAppState")
    // 0 player, 1 library, 2 favourites (3 settings on television sets).
    Q_PROPERTY(int tabIndex READ tabIndex WRITE setTabIndex NOTIFY tabIndexChanged)
    // The Bible text or lyrics overlay is open.
    Q_PROPERTY(bool showText READ showText WRITE setShowText NOTIFY showTextChanged)
    Q_PROPERTY(bool searchActive READ searchActive WRITE setSearchActive NOTIFY searchChanged)
    Q_PROPERTY(QString searchQuery READ searchQuery WRITE setSearchQuery NOTIFY searchChanged)
    Q_PROPERTY(bool showTutorial READ showTutorial WRITE setShowTutorial NOTIFY showTutorialChanged)
    Q_PROPERTY(bool favoriteFlash READ favoriteFlash NOTIFY favoriteFlashChanged)
    // An asset path ("assets/…") or the path of the user's own picture.
    Q_PROPERTY(QString background READ background WRITE setBackground NOTIFY backgroundChanged)
    Q_PROPERTY(QUrl backgroundUrl READ backgroundUrl NOTIFY backgroundChanged)
    // The Bible text screen's search and view across a rebuild of the layout.
    Q_PROPERTY(lumora::BibleTextMemory *bibleText READ bibleText CONSTANT)

public:
    // The picture shown until the user picks another, by its asset path.
    static const QString kDefaultBackground;
    // The file of a picture: a shipped one by its asset path, found among
    // the assets, or the user's own by its path; empty when it is missing.
    static QUrl pictureUrl(const QString &path);

    // The store must outlive the state.
    explicit WindowState(SettingsStore &prefs, QObject *parent = nullptr);

    // The tutorial (until it was once finished) and the picture.
    void readSettings();

    int tabIndex() const { return m_tabIndex; }
    bool showText() const { return m_showText; }
    bool searchActive() const { return m_searchActive; }
    QString searchQuery() const { return m_searchQuery; }
    bool showTutorial() const { return m_showTutorial; }
    bool favoriteFlash() const { return m_favoriteFlash; }
    QString background() const { return m_background; }
    QUrl backgroundUrl() const { return pictureUrl(m_background); }
    BibleTextMemory *bibleText() const { return m_bibleText; }

    // Leaving the library closes its search; leaving the player its text.
    void setTabIndex(int index);
    // Switched off, the text forgets what a rebuilt screen would take up.
    void setShowText(bool show);
    // Opening the search shows the library; closing it clears the query.
    void setSearchActive(bool active);
    void setSearchQuery(const QString &query);
    void setShowTutorial(bool show);
    // Stored, so the next start shows it too; empty means the default.
    void setBackground(const QString &path);

    // The tutorial is not shown again on later starts.
    Q_INVOKABLE void finishTutorial();
    // A notice's action was chosen ("download" opens the library).
    Q_INVOKABLE void noticeAction(const QString &key);
    // The favourite icon grows for a moment (1.2 s).
    void flashFavorite();

signals:
    void tabIndexChanged();
    void showTextChanged();
    void searchChanged();
    void showTutorialChanged();
    void favoriteFlashChanged();
    void backgroundChanged();

private:
    SettingsStore &m_prefs;
    int m_tabIndex = 0;
    bool m_showText = false;
    bool m_searchActive = false;
    QString m_searchQuery;
    bool m_showTutorial = false;
    bool m_favoriteFlash = false;
    int m_flashes = 0;
    QString m_background;
    BibleTextMemory *m_bibleText;
};

} // namespace lumora
