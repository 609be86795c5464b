#pragma once

// One page of the window (LibraryScreen, FavoritesScreen, SettingsScreen) in
// a window of its own, over a started real LumoraAppState on the real
// handler (libmpv's null output), in hermetic folders. pCloud is a closed
// loopback port unless a stand-in's address is given. Include once per test
// executable.

#include "app_services.h"
#include "audio/audio_handler.h"
#include "database/player_db.h"
#include "database/playlist_cache.h"
#include "download/download_service.h"
#include "lumora_app_state.h"
#include "state/session_keeper.h"
#include "test_env.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <memory>

Q_IMPORT_QML_PLUGIN(LumoraPlugin)

namespace lumora::test {

struct ScreenSetup
{
    ChapterList bible; // cached from an "earlier run"; empty: the shipped list
    ChapterList worship; // cached worship songs
    ChapterList bgm; // cached background tracks
    QString api; // a stand-in's address; empty: nothing answers
    QString code; // the stand-in's public-link code
    bool tv = false;
    bool start = true; // false: no lists, nothing current
};

class ScreenHost
{
public:
    // The state is made and started; call show() to build the page.
    explicit ScreenHost(ScreenSetup setup = {})
        : m_setup(std::move(setup))
    {
        qputenv("LUMORA_PCLOUD_API", m_setup.api.isEmpty() ? QByteArray("http://127.0.0.1:1") : m_setup.api.toUtf8());
        if (!m_setup.code.isEmpty())
            qputenv("LUMORA_PCLOUD_CODE", m_setup.code.toUtf8());
        services = std::make_unique<AppServices>();
        handler = &services->handler();
        PlaylistCache cache(services->db());
        cache.store(CachedList::bible, m_setup.bible);
        cache.store(CachedList::worship, m_setup.worship);
        cache.store(CachedList::bgm, m_setup.bgm);
        state = std::make_unique<LumoraAppState>(*services);
        if (!m_setup.start)
            return;
        QSignalSpy refreshed(state.get(), &LumoraAppState::libraryRefreshed);
        state->initState();
        started = refreshed.count() > 0 || refreshed.wait(15000);
        // The restore after the refresh puts the saved item back; the pages
        // are built once it is in place.
        started = started && QTest::qWaitFor([this] { return !state->session()->restoring(); }, 5000);
    }

    ~ScreenHost()
    {
        engine.reset();
        state.reset();
        // A download still running ends with its runner: it checks the runner
        // before every file.
        services.reset();
        qunsetenv("LUMORA_PCLOUD_API");
        qunsetenv("LUMORA_PCLOUD_CODE");
    }

    // Builds the page in a window of the program's size; false on failure.
    bool show(const QString &screenType, int width = 420, int height = 820)
    {
        engine = std::make_unique<QQmlApplicationEngine>();
        engine->setInitialProperties({{QStringLiteral("appState"), QVariant::fromValue(state.get())}});
        const QString qml = QStringLiteral(
                                "import QtQuick\nimport QtQuick.Controls.Basic\nimport Lumora\n"
                                "ApplicationWindow {\n"
                                "  id: win\n"
                                "  required property LumoraAppState appState\n"
                                "  width: %2; height: %3; visible: true; color: Theme.pageBackground\n"
                                "  %1 { objectName: 'page'; anchors.fill: parent; appState: win.appState; isTV: %4 }\n"
                                "}\n")
                                .arg(screenType)
                                .arg(width)
                                .arg(height)
                                .arg(m_setup.tv ? QStringLiteral("true") : QStringLiteral("false"));
        // Beside the module's own files, so that its QML types resolve as in Main.qml.
        engine->loadData(qml.toUtf8(), QUrl(QStringLiteral("qrc:/Lumora/ScreenHostWindow.qml")));
        if (engine->rootObjects().isEmpty())
            return false;
        window = qobject_cast<QQuickWindow *>(engine->rootObjects().first());
        if (!window)
            return false;
        window->show();
        return QTest::qWaitForWindowExposed(window);
    }

    // Searches the object tree and the item tree: items a Repeater or a view
    // made have a parent item but no parent object.
    template <typename T = QQuickItem> T *find(const QString &objectName) const
    {
        if (!window)
            return nullptr;
        QObject *found = findIn(window, objectName);
        if (!found && window->contentItem())
            found = findIn(window->contentItem()->parentItem() ? window->contentItem()->parentItem()
                                                               : window->contentItem(),
                           objectName);
        return qobject_cast<T *>(found);
    }

    static QQuickItem *findUnder(QObject *root, const QString &objectName)
    {
        return root ? qobject_cast<QQuickItem *>(findIn(root, objectName)) : nullptr;
    }

    static QObject *findIn(QObject *root, const QString &objectName)
    {
        if (root->objectName() == objectName)
            return root;
        for (QObject *child : root->children()) {
            if (QObject *found = findIn(child, objectName))
                return found;
        }
        if (auto *item = qobject_cast<QQuickItem *>(root)) {
            for (QQuickItem *child : item->childItems()) {
                if (child->parent() == root)
                    continue; // seen above
                if (QObject *found = findIn(child, objectName))
                    return found;
            }
        }
        return nullptr;
    }

    QObject *page() const { return find<QObject>(QStringLiteral("page")); }
    // The page's C++ controller (LibraryController, ...).
    template <typename T> T *controller() const
    {
        return page() ? qvariant_cast<T *>(page()->property("controller")) : nullptr;
    }

    // True when the item is there, visible and its whole row of ancestors
    // too.
    bool shows(const QString &objectName) const
    {
        QQuickItem *item = find(objectName);
        return item && item->isVisible() && item->opacity() > 0;
    }

    QString text(const QString &objectName) const
    {
        QObject *item = find<QObject>(objectName);
        return item ? item->property("text").toString() : QString();
    }

    bool click(const QString &objectName) const
    {
        QQuickItem *item = find(objectName);
        if (!item || !item->isVisible())
            return false;
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
        return true;
    }

    // Drags the item from near its end towards its start, as a finger swipes.
    bool swipeToStart(const QString &objectName) const
    {
        QQuickItem *item = find(objectName);
        if (!item || !item->isVisible())
            return false;
        const qreal y = item->height() / 2;
        QPoint from = item->mapToScene(QPointF(item->width() - 20, y)).toPoint();
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, from);
        const int steps = 12;
        const int distance = int(item->width() * 0.9);
        for (int i = 1; i <= steps; ++i) {
            QTest::mouseMove(window, from - QPoint(distance * i / steps, 0), 10);
        }
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, from - QPoint(distance, 0), 10);
        return true;
    }

    bool grab(const QString &path) const { return window && window->grabWindow().save(path); }

    TestEnv env; // first: the folders exist before anything opens a file
    std::unique_ptr<AppServices> services;
    BibleAudioHandler *handler = nullptr;
    std::unique_ptr<LumoraAppState> state;
    std::unique_ptr<QQmlApplicationEngine> engine;
    QQuickWindow *window = nullptr;
    bool started = false;

private:
    ScreenSetup m_setup;
};

// Chapters of one book as pCloud lists them, e.g. book("Битие", 3, 0) ->
// Битие 01..03 with serial numbers from 0001; with an audio fixture they are
// local files instead.
inline ChapterList book(const QString &name, int chapters, int firstSerial, const QString &audio = {})
{
    ChapterList out;
    for (int i = 1; i <= chapters; ++i) {
        const QString serial = QStringLiteral("%1").arg(firstSerial + i, 4, 10, QLatin1Char('0'));
        const QString chap = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
        out << BibleChapter(serial + QLatin1Char('_') + name + QLatin1Char('_') + chap, serial, name,
                            name + QLatin1Char(' ') + chap, name, chap, audio.isEmpty() ? QString() : fixture(audio),
                            audio.isEmpty() ? 7000 + firstSerial + i : -1);
    }
    return out;
}

inline ChapterList songs(const QString &folder, const QStringList &titles, int firstId = 1)
{
    ChapterList out;
    for (int i = 0; i < titles.size(); ++i)
        out << BibleChapter(QStringLiteral("song-%1").arg(firstId + i), QString::number(firstId + i), folder,
                            titles.at(i), folder, titles.at(i), {}, 8000 + firstId + i);
    return out;
}

} // namespace lumora::test
