#pragma once

// The window as the program opens it, over the real window state on test
// engines, playing the second of three chapters of Genesis (whose text is
// shipped), with two songs beside them; and the steps a remote takes in it.
// Include once per test executable (through fixture_window.h).

#include "features/tv/directional_focus.h"
#include "fixture_window.h"
#include "item_tree.h"

namespace lumora::test {

struct TvWindow : FixtureWindow
{
    explicit TvWindow(int chapters = 3, int songs = 2)
        : FixtureWindow(localChapters(chapters), localSongs(songs))
    {
    }

    // Anywhere in the window, open dialogs included.
    QQuickItem *item(const QString &name) const { return detail::findInTree(window->contentItem(), name); }
    bool shows(const QString &name) const
    {
        QQuickItem *i = item(name);
        return i && i->isVisible();
    }
    // Two frames drawn: the page's layouts are polished by then.
    void drawn() const
    {
        QSignalSpy frames(window, &QQuickWindow::frameSwapped);
        window->update();
        QVERIFY(frames.wait(5000));
        window->update();
        QVERIFY(frames.wait(5000));
    }
    QQuickItem *focused() const { return window->activeFocusItem(); }
    QString focusedName() const { return focused() ? focused()->objectName() : QString(); }
    bool focusIn(const QString &name) const
    {
        QQuickItem *scope = item(name);
        return scope && DirectionalFocus::contains(scope, focused());
    }
    QString currentId() const
    {
        const auto c = app.playback().currentChapter();
        return c ? c->id() : QString();
    }
    // Presses the key until the control named has the focus, at most `limit`
    // times; false when it never does.
    bool pressUntil(int key, const QString &name, int limit = 40)
    {
        for (int i = 0; i < limit && focusedName() != name; ++i) {
            press(key);
            drawn();
        }
        return focusedName() == name;
    }
};

} // namespace lumora::test
