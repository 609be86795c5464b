// Pictures of the Bible text screen for review:
//   text_tour <output folder>      (bash scripts/screenshots runs it)
// The screen over the shipped text, handed what a player would report: a
// verse being followed, a chapter query, the verse sheet for a timed verse
// and for an estimated one, the picker's books and chapters, whole-Bible
// results, none, and a search under way.

#include "pool_hold.h"
#include "text_screen_host.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <cstdio>
#include <functional>

using namespace lumora;
using test::PoolHold;
using test::TextScreenHost;

namespace {

QString g_out;
int g_failures = 0;

bool waitFor(const std::function<bool()> &done, int ms = 30000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QTest::qWait(20);
    return done();
}

// With `settle`, animations finish first; without, the picture is taken as
// things stand (a search under way).
void shot(const TextScreenHost &host, const QString &name, bool settle = true)
{
    if (settle)
        QTest::qWait(500);
    const QString path = g_out + QLatin1Char('/') + name + QStringLiteral(".png");
    if (host.window && host.window->grabWindow().save(path)) {
        std::printf("%s\n", qPrintable(path));
    } else {
        std::fprintf(stderr, "could not save %s\n", qPrintable(path));
        ++g_failures;
    }
}

void check(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "text tour: %s\n", what);
        ++g_failures;
    }
}

ChapterList bible()
{
    return test::book(QStringLiteral("Битие"), 50, 0) + test::book(QStringLiteral("Изход"), 40, 50)
           + test::book(QStringLiteral("Псалми"), 150, 478) + test::book(QStringLiteral("Йоан"), 21, 997);
}

// Out of the way of every button and cell, so nothing shows hovered.
void parkMouse(const TextScreenHost &host) { QTest::mouseMove(host.window, QPoint(2, host.window->height() - 2)); }

bool sheetClosed(const TextScreenHost &host, const char *name)
{
    return waitFor([&] { return host.isClosed(QString::fromLatin1(name)); });
}

void openSheetOf(TextScreenHost &host, int verseIndex)
{
    check(waitFor([&] { return host.shows(QStringLiteral("verseText_%1").arg(verseIndex)); }), "verse shown");
    host.click(QStringLiteral("verseText_%1").arg(verseIndex));
    check(waitFor([&] { return host.isOpen(QStringLiteral("verseSheet")); }), "verse sheet opens");
}

// The verse sheet of a verse pictured, then closed with Esc.
void verseSheetShot(TextScreenHost &host, int verseIndex, const QString &name)
{
    openSheetOf(host, verseIndex);
    shot(host, name);
    host.key(Qt::Key_Escape);
    check(sheetClosed(host, "verseSheet"), "verse sheet closes");
}

// Shown and given the keyboard: under Xvfb no window manager activates a
// window, as every desktop does, and the keys would reach no item.
bool showActive(TextScreenHost &host, QSize size = {420, 820})
{
    if (!host.show(size))
        return false;
    host.window->requestActivate();
    return QTest::qWaitForWindowActive(host.window);
}

// The picker opened on a book's chapters (0 Genesis, 1 Exodus, 2 Psalms).
void openPickerOn(const TextScreenHost &host, int book)
{
    host.click(QStringLiteral("pickerButton"));
    check(waitFor([&] { return host.isOpen(QStringLiteral("chapterPickerSheet")); }), "picker opens");
    host.click(QStringLiteral("pickerBook_%1").arg(book));
    parkMouse(host);
}

void tour()
{
    TextScreenHost host(bible());
    // Genesis 1 timed verse by verse, eight seconds each, but for verse 11.
    QList<QPair<int, double>> starts;
    for (int verse = 1; verse <= 31; ++verse) {
        if (verse != 11)
            starts.append({verse, (verse - 1) * 8.0});
    }
    check(test::writeVerseTimings(QStringLiteral("GEN"), 1, starts), "timings written");
    check(showActive(host), "screen shown");
    host.setDuration(250000);
    host.setPlaying(true);
    check(host.setChapter(host.chapters.chapters().at(0)), "Genesis 1 read");
    host.report(77000);
    check(waitFor([&] { return host.controller()->currentVerse() == 9; }), "verse 10 marked");
    shot(host, QStringLiteral("text_following"));

    // The focus ring as Tab brings it: on the picker button, then, going
    // back round, on the round play/pause.
    QTest::keyClick(host.window, Qt::Key_Tab);
    shot(host, QStringLiteral("text_tab_picker"));
    QTest::keyClick(host.window, Qt::Key_Backtab, Qt::ShiftModifier);
    QTest::keyClick(host.window, Qt::Key_Backtab, Qt::ShiftModifier);
    shot(host, QStringLiteral("text_tab_play_pause"));
    qobject_cast<QQuickItem *>(host.screen)->forceActiveFocus();

    verseSheetShot(host, 9, QStringLiteral("text_verse_sheet_timed"));
    verseSheetShot(host, 10, QStringLiteral("text_verse_sheet_estimated"));

    host.click(QStringLiteral("pickerButton"));
    check(waitFor([&] { return host.isOpen(QStringLiteral("chapterPickerSheet")); }), "picker opens");
    parkMouse(host);
    shot(host, QStringLiteral("text_picker_books"));
    host.click(QStringLiteral("pickerBook_2"));
    parkMouse(host);
    shot(host, QStringLiteral("text_picker_chapters_psalms"));
    host.key(Qt::Key_Escape);
    check(sheetClosed(host, "chapterPickerSheet"), "picker closes");
    openPickerOn(host, 0);
    shot(host, QStringLiteral("text_picker_chapters_shown"));
    host.key(Qt::Key_Escape);
    check(sheetClosed(host, "chapterPickerSheet"), "picker closes");

    host.key(Qt::Key_F, Qt::ControlModifier);
    host.type(QStringLiteral("light"));
    parkMouse(host);
    shot(host, QStringLiteral("text_chapter_query"));

    // The search under way: its books wait for the workers, held busy
    // until the picture is taken, however quick the machine.
    {
        PoolHold hold;
        host.key(Qt::Key_A, Qt::ControlModifier);
        host.type(QStringLiteral("the"));
        host.click(QStringLiteral("modeChip"));
        parkMouse(host);
        check(waitFor([&] { return host.shows(QStringLiteral("globalSearching")); }), "search under way");
        shot(host, QStringLiteral("text_whole_bible_searching"));
        check(host.controller()->search()->running(), "search still under way");
    }
    host.key(Qt::Key_A, Qt::ControlModifier);
    host.type(QStringLiteral("light"));
    check(waitFor([&] { return host.shows(QStringLiteral("globalSummary")); }), "results listed");
    shot(host, QStringLiteral("text_whole_bible_results"));

    host.key(Qt::Key_A, Qt::ControlModifier);
    host.type(QStringLiteral("lighthouse"));
    check(waitFor([&] { return host.shows(QStringLiteral("globalNoResults")); }), "no results shown");
    shot(host, QStringLiteral("text_whole_bible_none"));
}

void televisionTour()
{
    TextScreenHost host(bible(), true);
    check(showActive(host, {1280, 720}), "television screen shown");
    host.setDuration(250000);
    check(host.setChapter(host.chapters.chapters().at(50 + 40 + 22)), "Psalm 23 read");
    host.report(120000);
    shot(host, QStringLiteral("text_television"));

    verseSheetShot(host, 2, QStringLiteral("text_television_verse_sheet"));
    openPickerOn(host, 2);
    shot(host, QStringLiteral("text_television_picker"));
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    g_out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots");
    QDir().mkpath(g_out);
    tour();
    televisionTour();
    return g_failures == 0 ? 0 : 1;
}
