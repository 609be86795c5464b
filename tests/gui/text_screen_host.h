#pragma once

// The Bible text screen in a window of its own, handed what the main window
// hands it: the chapter, the Bible list and the engine's live position,
// duration and playing state, which the test sets as a player would report
// them. What the screen asks for comes back through its signals. Hermetic
// folders; the shipped text from LUMORA_ASSETS_DIR. Include once per test
// executable.

#include "chapter_list_model.h"
#include "features/bible_text/bible_text_controller.h"
#include "screen_host.h"
#include "verse_timings_fixture.h"

namespace lumora::test {

class TextScreenHost
{
public:
    explicit TextScreenHost(const ChapterList &bible, bool tv = false)
        : m_tv(tv)
    {
        chapters.setChapters(bible);
    }

    ~TextScreenHost() { engine.reset(); }

    bool show(int width = 420, int height = 820)
    {
        engine = std::make_unique<QQmlApplicationEngine>();
        const QString qml = QStringLiteral(
                                "import QtQuick\nimport QtQuick.Controls.Basic\nimport Lumora\n"
                                "ApplicationWindow {\n"
                                "  width: %1; height: %2; visible: true; color: Theme.pageBackground\n"
                                "  BibleTextScreen { objectName: 'screen'; anchors.fill: parent; isTV: %3 }\n"
                                "}\n")
                                .arg(width)
                                .arg(height)
                                .arg(m_tv ? QStringLiteral("true") : QStringLiteral("false"));
        engine->loadData(qml.toUtf8(), QUrl(QStringLiteral("qrc:/Lumora/TextScreenHostWindow.qml")));
        if (engine->rootObjects().isEmpty())
            return false;
        window = qobject_cast<QQuickWindow *>(engine->rootObjects().first());
        screen = find<QObject>(QStringLiteral("screen"));
        if (!window || !screen)
            return false;
        screen->setProperty("chapters", QVariant::fromValue(&chapters));
        window->show();
        return QTest::qWaitForWindowExposed(window);
    }

    BibleTextController *controller() const
    {
        return screen ? qvariant_cast<BibleTextController *>(screen->property("controller")) : nullptr;
    }

    // The chapter the window hands over; true once its verses are read.
    bool setChapter(const BibleChapter &chapter)
    {
        QSignalSpy read(controller(), &BibleTextController::versesChanged);
        screen->setProperty("chapter", QVariant::fromValue(chapter));
        return read.count() > 0 || read.wait(10000);
    }
    void report(qint64 positionMs) { screen->setProperty("positionMs", double(positionMs)); }
    void setDuration(qint64 durationMs) { screen->setProperty("durationMs", double(durationMs)); }
    void setPlaying(bool playing) { screen->setProperty("playing", playing); }

    template <typename T = QQuickItem> T *find(const QString &objectName) const
    {
        if (!window)
            return nullptr;
        QObject *found = ScreenHost::findIn(window, objectName);
        if (!found) {
            // Popups live under the window's overlay, outside the object tree.
            QQuickItem *top = window->contentItem();
            while (top->parentItem())
                top = top->parentItem();
            found = ScreenHost::findIn(top, objectName);
        }
        return qobject_cast<T *>(found);
    }

    // There, visible, and every ancestor too.
    bool shows(const QString &objectName) const
    {
        QQuickItem *item = find(objectName);
        return item && item->isVisible() && item->opacity() > 0;
    }
    // A property of an item; invalid while there is no such item (rows and
    // cells are made when they are laid out).
    QVariant value(const QString &objectName, const char *property) const
    {
        QObject *item = find<QObject>(objectName);
        return item ? item->property(property) : QVariant();
    }

    // A sheet (made when first opened) is up, or gone.
    bool isOpen(const QString &objectName) const
    {
        QObject *sheet = find<QObject>(objectName);
        return sheet && sheet->property("opened").toBool();
    }
    bool isClosed(const QString &objectName) const
    {
        QObject *sheet = find<QObject>(objectName);
        return !sheet || !sheet->property("visible").toBool();
    }
    QString text(const QString &objectName) const
    {
        QObject *item = find<QObject>(objectName);
        return item ? item->property("text").toString() : QString();
    }
    // Clicks the centre of a visible item, once the layouts around it have
    // placed it (an item just shown is placed on the next frame otherwise).
    bool click(const QString &objectName) const
    {
        QQuickItem *item = find(objectName);
        if (!item || !item->isVisible())
            return false;
        QList<QQuickItem *> chain;
        for (QQuickItem *up = item; up; up = up->parentItem())
            chain.prepend(up);
        for (QQuickItem *up : std::as_const(chain))
            up->ensurePolished();
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier,
                          item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
        return true;
    }
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        QTest::keyClick(window, key, modifiers);
    }
    // One key press per character, into whatever has the focus.
    void type(const QString &text) const
    {
        for (const QChar ch : text)
            QTest::sendKeyEvent(QTest::Click, window, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }

    TestEnv env; // first: the folders exist before anything reads a file
    ChapterListModel chapters;
    std::unique_ptr<QQmlApplicationEngine> engine;
    QQuickWindow *window = nullptr;
    QObject *screen = nullptr;

private:
    bool m_tv;
};

} // namespace lumora::test
