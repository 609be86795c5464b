#pragma once

// Small steps shared by the window tests and the screenshot tour: a library
// of local fixture files (so items really play on mpv's null output), and
// waiting for the window to settle. Include after gui_harness.h.

#include "database/player_db.h"
#include "gui_harness.h"
#include "models/history_entry.h"
#include "wait.h"

#include <QDateTime>

namespace lumora::test {

// No test reaches the internet: the pCloud host is a closed loopback port.
inline void keepOffline()
{
    qputenv("LUMORA_PCLOUD_API", "http://127.0.0.1:9");
    qputenv("LUMORA_PCLOUD_CODE", "");
}

inline ChapterList fixtureBible()
{
    ChapterList list;
    for (int i = 1; i <= 3; ++i) {
        const QString n = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
        list.append(BibleChapter(QStringLiteral("gen-") + n, QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')),
                                 QStringLiteral("01_Битие"), QStringLiteral("Битие ") + n, QStringLiteral("Битие"), n,
                                 fixture(QStringLiteral("tone_60s.mp3"))));
    }
    return list;
}

inline ChapterList fixtureSongs()
{
    return {BibleChapter(QStringLiteral("song-1"), QStringLiteral("1"), QStringLiteral("Хваление"),
                         QStringLiteral("Велик си Ти"), QStringLiteral("Хваление"), QStringLiteral("Велик си Ти"),
                         fixture(QStringLiteral("tone_60s.mp3"))),
            BibleChapter(QStringLiteral("song-2"), QStringLiteral("2"), QStringLiteral("Хваление"),
                         QStringLiteral("Благодат"), QStringLiteral("Хваление"), QStringLiteral("Благодат"),
                         fixture(QStringLiteral("tone_20s.mp3")))};
}

inline void useFixtureLibrary(GuiHarness &gui)
{
    gui.state->library()->replace(fixtureBible(), PlaybackSource::bible);
    gui.state->library()->replace(fixtureSongs(), PlaybackSource::worship);
}

// Selects and plays an item the way a tap in the library does.
inline void playItem(GuiHarness &gui, int index, PlaybackSource source)
{
    wait(gui.state->playback()->selectChapter(index, source));
}

inline void addHistoryRow(PlayerDb &db, const QString &displayName, const QString &folderName, double seconds,
                          const QDateTime &when)
{
    HistoryEntry e;
    e.displayName = displayName;
    e.folderName = folderName;
    e.positionSeconds = seconds;
    e.timestamp = when.toMSecsSinceEpoch();
    db.addHistory(e);
}

namespace detail {
inline QQuickItem *findInTree(QQuickItem *item, const QString &name)
{
    if (!item)
        return nullptr;
    if (item->objectName() == name)
        return item;
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = findInTree(child, name))
            return found;
    }
    return nullptr;
}
} // namespace detail

// Finds an item by objectName in the visual tree as well, where the items
// that repeaters and open popups make are (they have no QObject parent
// under the window).
inline QQuickItem *findItem(const GuiHarness &gui, const QString &name)
{
    if (QQuickItem *item = gui.find(name))
        return item;
    return gui.window
               ? detail::findInTree(gui.window->contentItem()->parentItem() ? gui.window->contentItem()->parentItem()
                                                                            : gui.window->contentItem(),
                                    name)
               : nullptr;
}

// Dialogs are made on first opening, inside a loader named after them.
inline QObject *popup(const GuiHarness &gui, const QString &name)
{
    QQuickItem *loader = findItem(gui, name + QStringLiteral("Loader"));
    return loader ? loader->property("item").value<QObject *>() : nullptr;
}

inline bool isOpen(const GuiHarness &gui, const QString &name)
{
    QObject *p = popup(gui, name);
    return p && p->property("opened").toBool();
}

// Clicks the centre of a visible item; false when there is none.
inline bool tap(const GuiHarness &gui, const QString &name)
{
    QQuickItem *item = findItem(gui, name);
    if (!item || !item->isVisible())
        return false;
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(gui.window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    return true;
}

// Types text into the focused item, one key press per character.
inline void typeText(QWindow *window, const QString &text)
{
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, window, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

// Lets animations and deferred work finish before a look or a grab.
inline void settle(int ms = 400) { QTest::qWait(ms); }

} // namespace lumora::test
