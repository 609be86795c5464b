#pragma once

// A window holding screens of the module that take values and signals
// rather than the window's state (the lyrics editor, the projection
// screen), in hermetic folders. The test writes the window's body; the
// screens find each other by objectName as in the program. Include once per
// test executable.

#include "screen_host.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQuickTest/quicktest.h>
#include <memory>
#include <optional>

namespace lumora::test {

class ComponentWindow
{
public:
    ~ComponentWindow() { engine.reset(); }

    // `body` goes inside an ApplicationWindow with the id `win`; the initial
    // properties are set on that window, so the body declares them.
    bool show(const QString &body, const QVariantMap &properties = {}, QSize size = {420, 820})
    {
        engine = std::make_unique<QQmlApplicationEngine>();
        engine->setInitialProperties(properties);
        const QString qml = QStringLiteral("import QtQuick\nimport QtQuick.Controls.Basic\nimport Lumora\n"
                                           "ApplicationWindow {\n  id: win\n  width: %1; height: %2; visible: true\n"
                                           "  color: Theme.pageBackground\n%3\n}\n")
                                .arg(size.width())
                                .arg(size.height())
                                .arg(body);
        engine->loadData(qml.toUtf8(), QUrl(QStringLiteral("qrc:/Lumora/ComponentWindow.qml")));
        if (engine->rootObjects().isEmpty())
            return false;
        window = qobject_cast<QQuickWindow *>(engine->rootObjects().first());
        return window && QTest::qWaitForWindowExposed(window);
    }

    // The program's own window over a window state.
    bool showMain(QObject *appState)
    {
        engine = std::make_unique<QQmlApplicationEngine>();
        engine->setInitialProperties({{QStringLiteral("appState"), QVariant::fromValue(appState)}});
        engine->load(QUrl(QStringLiteral("qrc:/Lumora/Main.qml")));
        if (engine->rootObjects().isEmpty())
            return false;
        window = qobject_cast<QQuickWindow *>(engine->rootObjects().first());
        return window && QTest::qWaitForWindowExposed(window);
    }

    template <typename T = QQuickItem> T *find(const QString &objectName) const
    {
        if (!window)
            return nullptr;
        QObject *found = ScreenHost::findIn(window, objectName);
        if (!found) {
            // Popups live under the window's root item, beside the content.
            QQuickItem *root = window->contentItem();
            while (root && root->parentItem())
                root = root->parentItem();
            found = root ? ScreenHost::findIn(root, objectName) : nullptr;
        }
        return qobject_cast<T *>(found);
    }

    // Visible with all its ancestors, and not faded out.
    bool shows(const QString &objectName) const
    {
        QQuickItem *item = find(objectName);
        for (QQuickItem *i = item; i; i = i->parentItem()) {
            if (!i->isVisible() || i->opacity() <= 0)
                return false;
        }
        return item != nullptr;
    }

    QVariant value(const QString &objectName, const char *property) const
    {
        QObject *o = find<QObject>(objectName);
        return o ? o->property(property) : QVariant();
    }
    QString text(const QString &objectName) const { return value(objectName, "text").toString(); }

    // Taps the item (its middle, or a point inside it), once the layouts
    // have placed it.
    bool click(const QString &objectName, std::optional<QPointF> at = std::nullopt) const
    {
        QQuickTest::qWaitForPolish(window);
        QQuickItem *item = find(objectName);
        if (!item || !shows(objectName))
            return false;
        const QPointF point = at.value_or(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, item->mapToScene(point).toPoint());
        return true;
    }

    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        QTest::keyClick(window, key, modifiers);
    }
    // Types ASCII text into whatever has the focus.
    void typeText(const QString &text) const
    {
        for (const QChar c : text)
            QTest::keyClick(window, c.toLatin1());
    }

    std::unique_ptr<QQmlApplicationEngine> engine;
    QQuickWindow *window = nullptr;
};

} // namespace lumora::test
