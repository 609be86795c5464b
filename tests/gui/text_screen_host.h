#pragma once

// The Bible text screen in a window of its own, handed what the main window
// hands it: the chapter, the Bible list and the engine's live position,
// duration and playing state, which the test sets as a player would report
// them. What the screen asks for comes back through its signals. Hermetic
// folders; the shipped text from LUMORA_ASSETS_DIR. Include once per test
// executable.

#include "chapter_list_model.h"
#include "component_window.h"
#include "features/bible_text/bible_text_controller.h"
#include "verse_timings_fixture.h"

#include <QSignalSpy>
#include <optional>

namespace lumora::test {

class TextScreenHost
{
public:
    explicit TextScreenHost(const ChapterList &bible, bool tv = false)
        : m_tv(tv)
    {
        chapters.setChapters(bible);
    }

    // With a first chapter the screen is made showing it, as the window
    // makes it over the chapter that plays.
    bool show(QSize size = {420, 820}, const std::optional<BibleChapter> &first = std::nullopt)
    {
        const QString body = QStringLiteral("  property ChapterListModel chapters\n  property var first\n"
                                            "  BibleTextScreen { objectName: 'screen'; anchors.fill: parent;"
                                            " chapters: win.chapters; isTV: %1%2 }\n")
                                 .arg(m_tv ? QStringLiteral("true") : QStringLiteral("false"),
                                      first ? QStringLiteral("; chapter: win.first") : QString());
        QVariantMap properties{{QStringLiteral("chapters"), QVariant::fromValue(&chapters)}};
        if (first)
            properties.insert(QStringLiteral("first"), QVariant::fromValue(*first));
        if (!w.show(body, properties, size))
            return false;
        window = w.window;
        screen = w.find<QObject>(QStringLiteral("screen"));
        return screen != nullptr;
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

    template <typename T = QQuickItem> T *find(const QString &objectName) const { return w.find<T>(objectName); }
    bool shows(const QString &objectName) const { return w.shows(objectName); }
    QVariant value(const QString &objectName, const char *property) const { return w.value(objectName, property); }
    QString text(const QString &objectName) const { return w.text(objectName); }
    bool click(const QString &objectName) const { return w.click(objectName); }
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const { w.key(key, modifiers); }
    void type(const QString &text) const { w.typeText(text); }

    // A sheet (made when first opened) is up, or gone.
    bool isOpen(const QString &objectName) const { return value(objectName, "opened").toBool(); }
    bool isClosed(const QString &objectName) const { return !value(objectName, "visible").toBool(); }

    TestEnv env; // first: the folders exist before anything reads a file
    ChapterListModel chapters; // before the window, which binds it
    ComponentWindow w;
    QQuickWindow *window = nullptr;
    QObject *screen = nullptr;

private:
    bool m_tv;
};

} // namespace lumora::test
