#pragma once

// The steps of a screenshot tour: pictures of the window saved by name,
// clicks by objectName, keys of a remote; what could not be done is
// collected for the tour's exit.

#include "window_driver.h"

#include <QDir>
#include <QTextStream>

namespace lumora::test {

class Tour
{
public:
    Tour(GuiHarness &gui, QString dir, QString prefix = {})
        : m_gui(gui)
        , m_dir(std::move(dir))
        , m_prefix(std::move(prefix))
    {
    }

    void shot(const QString &name)
    {
        settle(600);
        const QString path = m_dir + QLatin1Char('/') + m_prefix + name + QStringLiteral(".png");
        if (!m_gui.grab(path))
            m_failures.append(name);
        QTextStream(stdout) << path << "\n";
    }
    void click(const QString &objectName)
    {
        if (!tap(m_gui, objectName))
            m_failures.append(QStringLiteral("click ") + objectName);
        settle(350);
    }
    // A key as a remote sends it: without text (there is none for most).
    void key(Qt::Key key)
    {
        QTest::sendKeyEvent(QTest::Press, m_gui.window, key, QString(), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, m_gui.window, key, QString(), Qt::NoModifier);
        settle(250);
    }
    void closePopups()
    {
        QTest::keyClick(m_gui.window, Qt::Key_Escape);
        settle(300);
    }
    // Prints what was not done; the tour's exit code.
    int finish() const
    {
        if (m_failures.isEmpty())
            return 0;
        QTextStream(stderr) << "not done: " << m_failures.join(QStringLiteral(", ")) << "\n";
        return 1;
    }

private:
    GuiHarness &m_gui;
    QString m_dir;
    QString m_prefix;
    QStringList m_failures;
};

// The folder the tour writes to (its first argument), made if missing.
inline QString tourFolder(int argc, char *argv[])
{
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots");
    QDir().mkpath(out);
    return out;
}

// The window of a tour: offline, without the session start, at its size,
// over the fixture library; false (said on stderr) when it did not load.
inline bool prepareTourWindow(GuiHarness &gui, QSize size)
{
    if (!gui.window) {
        QTextStream(stderr) << "the window did not load\n";
        return false;
    }
    gui.window->resize(size);
    // Keys go to the window once it is the active one, as on a desktop;
    // without a window manager that happens only when asked for.
    gui.window->requestActivate();
    if (!QTest::qWaitForWindowActive(gui.window))
        QTextStream(stderr) << "the window did not become active\n";
    useFixtureLibrary(gui);
    return true;
}

} // namespace lumora::test
