// The main window on the real state: navigation, search, the text overlay
// flag, "Харесай", the player screen's tiles and labels, and the tutorial.
#include "gui_harness.h"
#include "window_driver.h"

#include "audio/bgm_player.h"
#include "settings/settings_keys.h"
#include "settings/settings_store.h"

using namespace lumora;
using namespace lumora::test;

// Each test builds its own GuiHarness, finds items by objectName, acts on them and then compares
// what the items show with what the state holds. The tests that are not about the introduction
// switch it off first, because it lies over the window and keeps clicks from reaching what is
// below.
class TestMainWindow : public QObject
{
    Q_OBJECT

private:
    // A missing item gives a marker with its name instead of a crash, so a failed compare says
    // which item was not there.
    static QString textOf(const GuiHarness &gui, const QString &name)
    {
        QQuickItem *item = findItem(gui, name);
        return item ? item->property("text").toString() : QStringLiteral("<missing %1>").arg(name);
    }

private slots:
    // Qt Test calls this once, before the first test, so it holds for all of them.
    void initTestCase() { keepOffline(); }

    void likeSavesAFavouriteAndKeepsThePage()
    {
        GuiHarness gui(kByHand);
        QVERIFY(gui.window);
        gui.state->view()->setShowTutorial(false);
        useFixtureLibrary(gui);
        // There has to be something playing to like; the first fixture item is the one expected
        // among the favourites below.
        playItem(gui, 0, PlaybackSource::bible);
        QVERIFY(tap(gui, QStringLiteral("navFavorites")));
        QCOMPARE(gui.state->view()->tabIndex(), 2);

        QSignalSpy flash(gui.state->view(), &WindowState::favoriteFlashChanged);
        QVERIFY(tap(gui, QStringLiteral("navLike")));
        QCOMPARE(gui.state->view()->tabIndex(), 2);
        const auto favourites = gui.services->db().getFavorites();
        // The count is checked before first(), which must not be called on an empty list.
        QCOMPARE(favourites.size(), 1);
        QCOMPARE(favourites.first().displayName, QStringLiteral("Битие 01"));
        // The icon grows while the flash is on and shrinks back after it.
        QVERIFY(gui.state->view()->favoriteFlash());
        QQuickItem *icon = findItem(gui, QStringLiteral("navLikeIcon"));
        QVERIFY(icon);
        // The scale is animated, so the final value is waited for. The order matters: grown first,
        // then the flash over, then back to 1.0.
        QTRY_COMPARE(icon->scale(), 1.4);
        QTRY_VERIFY_WITH_TIMEOUT(!gui.state->view()->favoriteFlash(), 5000);
        QTRY_COMPARE(icon->scale(), 1.0);
        // The selection never moves to "Харесай".
        QCOMPARE(findItem(gui, QStringLiteral("navLike"))->property("chosen").toBool(), false);
        QCOMPARE(findItem(gui, QStringLiteral("navFavorites"))->property("chosen").toBool(), true);
    }

    void searchOpensTheLibraryAndLeavingItClearsIt()
    {
        GuiHarness gui;
        gui.state->view()->setShowTutorial(false);
        QVERIFY(tap(gui, QStringLiteral("searchButton")));
        QVERIFY(gui.state->view()->searchActive());
        // Search has no page of its own: it switches to the library, tab 1.
        QCOMPARE(gui.state->view()->tabIndex(), 1);
        QQuickItem *field = findItem(gui, QStringLiteral("searchField"));
        QVERIFY(field && field->isVisible());
        // Typed keys go to the item with the focus, so typing before the field has it would lose
        // them.
        QTRY_VERIFY(field->hasActiveFocus());
        typeText(gui.window, QStringLiteral("Битие"));
        QCOMPARE(gui.state->view()->searchQuery(), QStringLiteral("Битие"));
        QTRY_VERIFY(findItem(gui, QStringLiteral("libraryScreen"))->isVisible());

        QVERIFY(tap(gui, QStringLiteral("navHome")));
        QCOMPARE(gui.state->view()->tabIndex(), 0);
        QVERIFY(!gui.state->view()->searchActive());
        QCOMPARE(gui.state->view()->searchQuery(), QString());
        // The field's own text is checked besides the state's query; if only the query were
        // cleared, the old words would still stand in the field at the next search.
        QCOMPARE(field->property("text").toString(), QString());
        QVERIFY(!field->isVisible());

        // The close button does the same without leaving the page.
        QVERIFY(tap(gui, QStringLiteral("searchButton")));
        typeText(gui.window, QStringLiteral("Йоан"));
        QVERIFY(tap(gui, QStringLiteral("searchCloseButton")));
        // Unlike the tap on "navHome" above, closing the search stays on the library page.
        QCOMPARE(gui.state->view()->tabIndex(), 1);
        QVERIFY(!gui.state->view()->searchActive());
        QCOMPARE(gui.state->view()->searchQuery(), QString());
        QCOMPARE(field->property("text").toString(), QString());
    }

    void textOverlayClosesOnAnotherPage_data()
    {
        QTest::addColumn<QString>("nav");
        QTest::addColumn<bool>("staysOpen");
        QTest::newRow("list") << "navList" << false;
        QTest::newRow("favourites") << "navFavorites" << false;
        // The text tile belongs to the player on the home page, so going home is no change of page
        // and the overlay stays.
        QTest::newRow("home") << "navHome" << true;
    }
    void textOverlayClosesOnAnotherPage()
    {
        QFETCH(QString, nav);
        QFETCH(bool, staysOpen);
        GuiHarness gui(kByHand);
        gui.state->view()->setShowTutorial(false);
        useFixtureLibrary(gui);
        playItem(gui, 0, PlaybackSource::bible);
        QVERIFY(tap(gui, QStringLiteral("textTile")));
        QVERIFY(gui.state->view()->showText());
        QVERIFY(findItem(gui, QStringLiteral("textTile"))->property("active").toBool());
        // The slot picks its content by what is playing; a Bible item gives the Bible text.
        QCOMPARE(findItem(gui, QStringLiteral("textOverlaySlot"))->property("kind").toString(),
                 QStringLiteral("bibleText"));
        QVERIFY(tap(gui, nav));
        QCOMPARE(gui.state->view()->showText(), staysOpen);
    }

    void timerTileLabelAndColour_data()
    {
        // In both number columns 0 means "not set", and no row sets both.
        QTest::addColumn<int>("minutes");
        QTest::addColumn<int>("chapters");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QColor>("colour");
        // A running timer shows its amount with a short unit, 30 as "30м" and 2 chapters as "2гл",
        // in red. Without one the tile carries its name in green.
        QTest::newRow("30 minutes") << 30 << 0 << "30м" << QColor(0xEF, 0x53, 0x50);
        QTest::newRow("2 chapters") << 0 << 2 << "2гл" << QColor(0xEF, 0x53, 0x50);
        QTest::newRow("none") << 0 << 0 << "Таймер" << QColor(0x66, 0xBB, 0x6A);
    }
    void timerTileLabelAndColour()
    {
        QFETCH(int, minutes);
        QFETCH(int, chapters);
        QFETCH(QString, label);
        QFETCH(QColor, colour);
        GuiHarness gui;
        gui.state->view()->setShowTutorial(false);
        // Only an amount above 0 is passed on, so the "none" row leaves the timer untouched and
        // checks the starting state.
        if (minutes > 0)
            gui.state->sleep()->setMinutes(minutes);
        if (chapters > 0)
            gui.state->sleep()->setChapters(chapters);
        QCOMPARE(textOf(gui, QStringLiteral("timerTile")), label);
        QCOMPARE(findItem(gui, QStringLiteral("timerTile"))->property("color").value<QColor>(), colour);
        // Ends the countdown before the harness is taken down.
        gui.state->sleep()->cancel();
    }

    void playerWithoutAChapter()
    {
        GuiHarness gui(false);
        QVERIFY(gui.window);
        gui.state->view()->setShowTutorial(false);
        // The precondition for everything below; with a chapter loaded the fallbacks would not
        // show.
        QVERIFY(!gui.state->playback()->hasCurrentChapter());
        // With no book or song to name, the title falls back to the application's name.
        QCOMPARE(textOf(gui, QStringLiteral("playerTitle")), QStringLiteral("Lumora"));
        QVERIFY(!findItem(gui, QStringLiteral("chapterLabel"))->isVisible());
        QVERIFY(!findItem(gui, QStringLiteral("attributionNotice"))->isVisible());
        QVERIFY(!findItem(gui, QStringLiteral("listeningLine"))->isVisible());
        QCOMPARE(textOf(gui, QStringLiteral("timeLine")), QStringLiteral("00:00  •  00:00"));
        // Without a chapter the rings draw no arc at all, which is more than an arc of length
        // zero.
        for (const char *ring : {"worshipRingPainter", "bibleRingPainter", "bgmRingPainter"})
            QCOMPARE(findItem(gui, QString::fromLatin1(ring))->property("drawsArc").toBool(), false);
        QVERIFY(findItem(gui, QStringLiteral("playPauseButton"))->isVisible());
        // Rings, their labels, the time line and the buttons keep their
        // places, one under the other.
        const auto top = [&gui](const char *name) {
            QQuickItem *item = findItem(gui, QString::fromLatin1(name));
            return item->mapToScene(QPointF(0, 0)).y();
        };
        const auto bottom = [&gui](const char *name) {
            QQuickItem *item = findItem(gui, QString::fromLatin1(name));
            return item->mapToScene(QPointF(0, item->height())).y();
        };
        QQuickItem *painter = findItem(gui, QStringLiteral("bibleRingPainter"));
        // The layout may need a moment to give the ring its size. Once it is at least 48 high the
        // positions are worth comparing, and the ring has to be square.
        QTRY_VERIFY(painter->height() >= 48);
        QCOMPARE(painter->height(), painter->width());
        // Equal values pass, so neighbours may touch but not overlap. The message gives both
        // positions, since a bare failure would not tell how far the ring runs into its label.
        QTRY_VERIFY2(bottom("bibleRingPainter") <= top("bibleRingLabel"),
                     qPrintable(QStringLiteral("ring ends at %1, its label starts at %2")
                                    .arg(bottom("bibleRingPainter"))
                                    .arg(top("bibleRingLabel"))));
        QVERIFY(bottom("bibleRingLabel") <= top("timeLine"));
        QVERIFY(bottom("timeLine") <= top("playPauseButton"));
    }

    void bibleAndSongHeadings()
    {
        GuiHarness gui(kByHand);
        gui.state->view()->setShowTutorial(false);
        useFixtureLibrary(gui);
        // Items count from 0, so item 1 is the second chapter, "Глава 2".
        playItem(gui, 1, PlaybackSource::bible);
        QCOMPARE(textOf(gui, QStringLiteral("playerTitle")), QStringLiteral("Битие"));
        QCOMPARE(textOf(gui, QStringLiteral("chapterLabel")), QStringLiteral("Глава 2"));
        QVERIFY(findItem(gui, QStringLiteral("attributionNotice"))->isVisible());
        QCOMPARE(textOf(gui, QStringLiteral("listeningText")), QStringLiteral("Слушаш: Битие - Глава 2"));
        // The Bible ring moves with the position; the worship ring stays empty.
        QTRY_VERIFY_WITH_TIMEOUT(findItem(gui, QStringLiteral("bibleRingPainter"))->property("progress").toDouble() > 0,
                                 5000);
        // Compared at once and exactly: the Bible ring has already moved, so a position shared by
        // both rings would show here.
        QCOMPARE(findItem(gui, QStringLiteral("worshipRingPainter"))->property("progress").toDouble(), 0.0);

        // For a song the two headings change roles: the title holds the section's name and the
        // chapter label the song's own. The attribution notice goes with the Bible and disappears.
        playItem(gui, 0, PlaybackSource::worship);
        QCOMPARE(textOf(gui, QStringLiteral("playerTitle")), QStringLiteral("Хваление"));
        QCOMPARE(textOf(gui, QStringLiteral("chapterLabel")), QStringLiteral("Велик си Ти"));
        QVERIFY(!findItem(gui, QStringLiteral("attributionNotice"))->isVisible());
        QCOMPARE(findItem(gui, QStringLiteral("bibleRingPainter"))->property("progress").toDouble(), 0.0);
        // Progress comes from real playback, so it gets up to five seconds to start.
        QTRY_VERIFY_WITH_TIMEOUT(
            findItem(gui, QStringLiteral("worshipRingPainter"))->property("progress").toDouble() > 0, 5000);
    }

    void transportRowDrivesThePlayer()
    {
        GuiHarness gui(kByHand);
        gui.state->view()->setShowTutorial(false);
        useFixtureLibrary(gui);
        playItem(gui, 0, PlaybackSource::bible);
        QTRY_VERIFY(gui.handler->isPlaying());
        // Paused before the jump, so that the position can reach nine seconds only by the forward
        // button and not by playing on.
        QVERIFY(tap(gui, QStringLiteral("playPauseButton")));
        QTRY_VERIFY(!gui.handler->isPlaying());
        QVERIFY(tap(gui, QStringLiteral("forward10Button")));
        // About 00:10: libmpv may report a seek's second a little early.
        QTRY_VERIFY(gui.state->engine()->property("position").toLongLong() >= 9'000);
        QVERIFY(tap(gui, QStringLiteral("nextButton")));
        QTRY_COMPARE(gui.handler->currentItemId(), QStringLiteral("gen-02"));
        // One press on a fresh player leads to repeating the chapter; the tooltip has to name the
        // new mode.
        QVERIFY(tap(gui, QStringLiteral("repeatButton")));
        QCOMPARE(loopModeName(gui.state->playback()->loopMode()), QStringLiteral("chapter"));
        QCOMPARE(findItem(gui, QStringLiteral("repeatButton"))->property("tooltipText").toString(),
                 QStringLiteral("Повтаря главата"));
    }

    void speedLabel_data()
    {
        QTest::addColumn<double>("speed");
        QTest::addColumn<QString>("label");
        // A whole speed drops its decimals, 1.0 giving "x1", while 1.5 is written with two,
        // "x1.50".
        QTest::newRow("1.0") << 1.0 << "x1";
        QTest::newRow("1.5") << 1.5 << "x1.50";
    }
    void speedLabel()
    {
        QFETCH(double, speed);
        QFETCH(QString, label);
        GuiHarness gui;
        gui.state->view()->setShowTutorial(false);
        // Speed is kept per source. The label shows the Bible's here although the test has started
        // no chapter.
        gui.state->playback()->setSpeedFor(Source::Bible, speed);
        QCOMPARE(textOf(gui, QStringLiteral("speedLabel")), label);
    }

    void tutorialButtonsPerPage()
    {
        GuiHarness gui;
        gui.state->view()->setShowTutorial(true);
        settle();
        // The expected labels by page: the left button skips on the first page and goes back on
        // the others, the right one goes on until the last page, where it starts the application.
        const QStringList left = {QStringLiteral("Пропусни"), QStringLiteral("Назад"), QStringLiteral("Назад"),
                                  QStringLiteral("Назад"), QStringLiteral("Назад")};
        const QStringList right = {QStringLiteral("Напред"), QStringLiteral("Напред"), QStringLiteral("Напред"),
                                   QStringLiteral("Напред"), QStringLiteral("Започни")};
        for (int page = 0; page < 5; ++page) {
            // The page is waited for before the labels are read, because the tap at the end of the
            // previous round may still be turning it.
            QTRY_COMPARE(findItem(gui, QStringLiteral("tutorialPager"))->property("currentIndex").toInt(), page);
            QCOMPARE(textOf(gui, QStringLiteral("tutorialLeft")), left[page]);
            QCOMPARE(textOf(gui, QStringLiteral("tutorialRight")), right[page]);
            QCOMPARE(findItem(gui, QStringLiteral("tutorialDot_%1").arg(page))->property("current").toBool(), true);
            // No tap on the last page, where the right button would end the introduction. The loop
            // therefore leaves the pager on page 4, and the left button then leads to 3.
            if (page < 4)
                QVERIFY(tap(gui, QStringLiteral("tutorialRight")));
        }
        QVERIFY(tap(gui, QStringLiteral("tutorialLeft")));
        QTRY_COMPARE(findItem(gui, QStringLiteral("tutorialPager"))->property("currentIndex").toInt(), 3);
        QVERIFY(tap(gui, QStringLiteral("tutorialRight")));
        // Without this wait the next tap could still find "Напред" on the button and not end the
        // introduction.
        QTRY_COMPARE(textOf(gui, QStringLiteral("tutorialRight")), QStringLiteral("Започни"));
        QVERIFY(tap(gui, QStringLiteral("tutorialRight")));
        QVERIFY(!gui.state->view()->showTutorial());
        // Read through a new store, so the flag has to have been saved and not just held by the
        // state.
        QVERIFY(SettingsStore().boolValue(SettingsKeys::tutorialShown));
        // findItem also finds hidden items, so null means that the overlay is gone and not merely
        // invisible.
        QVERIFY(!findItem(gui, QStringLiteral("tutorialOverlay")));
    }

    void tutorialSkipAndSwipe()
    {
        GuiHarness gui;
        gui.state->view()->setShowTutorial(true);
        settle();
        // A tap outside the card reaches nothing below.
        QQuickItem *search = findItem(gui, QStringLiteral("searchButton"));
        // Sent to the window at the button's centre, so whatever lies on top there receives it.
        // The two checks below show that the search did not open and that the introduction did not
        // close.
        QTest::mouseClick(gui.window, Qt::LeftButton, Qt::NoModifier,
                          search->mapToScene(QPointF(search->width() / 2, search->height() / 2)).toPoint());
        QVERIFY(!gui.state->view()->searchActive());
        QVERIFY(gui.state->view()->showTutorial());

        // Swiping by hand to the last page turns the button into "Започни".
        QQuickItem *pager = findItem(gui, QStringLiteral("tutorialPager"));
        // Four swipes lead from page 0 to page 4. Each runs leftwards from 85% to 10% of the
        // width; on a pager 400 wide at the window's left edge that is from 340 to 40.
        for (int i = 0; i < 4; ++i) {
            const QPoint from = pager->mapToScene(QPointF(pager->width() * 0.85, pager->height() / 2)).toPoint();
            const QPoint to = pager->mapToScene(QPointF(pager->width() * 0.1, pager->height() / 2)).toPoint();
            QTest::mousePress(gui.window, Qt::LeftButton, Qt::NoModifier, from);
            // Ten small moves, 16 ms apart, make this a drag the pager can follow. The last one,
            // 10/10, lands exactly on the end point.
            for (int step = 1; step <= 10; ++step) {
                QTest::mouseMove(gui.window, from + (to - from) * step / 10, 16);
            }
            QTest::mouseRelease(gui.window, Qt::LeftButton, Qt::NoModifier, to, 16);
            // The next swipe must not begin while the pager is still settling on this page.
            QTRY_COMPARE(pager->property("currentIndex").toInt(), i + 1);
        }
        QTRY_COMPARE(textOf(gui, QStringLiteral("tutorialRight")), QStringLiteral("Започни"));
        // The dot of the current page is stretched to 20 and the others are 8 wide. The change may
        // be animated, hence the waiting.
        QTRY_COMPARE(findItem(gui, QStringLiteral("tutorialDot_4"))->width(), 20.0);
        QTRY_COMPARE(findItem(gui, QStringLiteral("tutorialDot_0"))->width(), 8.0);

        // From the menu it starts on the first page again, and "Пропусни" ends it.
        QVERIFY(tap(gui, QStringLiteral("tutorialRight")));
        QVERIFY(!gui.state->view()->showTutorial());
        QVERIFY(tap(gui, QStringLiteral("menuButton")));
        settle();
        QVERIFY(tap(gui, QStringLiteral("menu_tutorial")));
        QVERIFY(gui.state->view()->showTutorial());
        // "Пропусни" stands only on the first page, so this label proves that the introduction did
        // not reopen on the last page seen.
        QTRY_COMPARE(textOf(gui, QStringLiteral("tutorialLeft")), QStringLiteral("Пропусни"));
        QVERIFY(tap(gui, QStringLiteral("tutorialLeft")));
        QVERIFY(!gui.state->view()->showTutorial());
    }

    // The state's request for a folder opens the system's folder dialog,
    // titled for the kind asked; its answer reaches the state.
    void folderRequestOpensTheFolderDialog()
    {
        GuiHarness gui(kByHand);
        gui.state->view()->setShowTutorial(false);
        const QString folder = gui.env.root() + QStringLiteral("/Фон");
        // Three copies of the same tone under different names; the count at the end of the test
        // has to match them.
        for (const QString &name : {QStringLiteral("a.mp3"), QStringLiteral("b.mp3"), QStringLiteral("c.mp3")})
            QVERIFY(copyFixture(QStringLiteral("tone_1s.mp3"), folder + QLatin1Char('/') + name));

        gui.state->library()->pickLocalWorshipFolder();
        // The dialog may not exist until the first request, so it is looked up again until it is
        // there.
        QTRY_VERIFY(popup(gui, QStringLiteral("folderDialog")));
        QObject *dialog = popup(gui, QStringLiteral("folderDialog"));
        QTRY_VERIFY(dialog->property("visible").toBool());
        QCOMPARE(dialog->property("title").toString(), QStringLiteral("Папка с песни за хваление"));
        // The dialog is a QML object without a C++ type known here, so its methods are called by
        // name.
        QVERIFY(QMetaObject::invokeMethod(dialog, "reject"));
        QTRY_VERIFY(!dialog->property("visible").toBool());
        // A cancelled dialog must not set a folder.
        QVERIFY(gui.state->library()->localWorshipFolder().isEmpty());

        gui.state->backgroundMusic()->pickLocalFolder();
        // The same dialog object serves the second request, so its title has to change with the
        // kind asked for.
        QTRY_VERIFY(dialog->property("visible").toBool());
        QCOMPARE(dialog->property("title").toString(), QStringLiteral("Папка с музикален фон"));
        // Choosing a folder and accepting are done from code in place of the user's hand. The
        // folder has to be set first, because accepting is what passes it on.
        QVERIFY(dialog->setProperty("selectedFolder", QUrl::fromLocalFile(folder)));
        QVERIFY(QMetaObject::invokeMethod(dialog, "accept"));
        QTRY_COMPARE(gui.state->bgm()->localTracks().size(), 3);
    }

    // A notice shows its text, and its action or close button only when it
    // has one; a timed one goes by itself, a persistent one stays until
    // answered.
    void noticesShowAndAnswer_data()
    {
        // An empty key means a notice without an action; an empty answer means that the test
        // presses nothing and waits for the notice to go.
        QTest::addColumn<QString>("actionKey");
        QTest::addColumn<bool>("persistent");
        QTest::addColumn<bool>("withClose");
        QTest::addColumn<QString>("answer");
        QTest::newRow("timed") << QString() << false << false << QString();
        QTest::newRow("action") << "download" << true << true << "noticeAction";
        // The notice is persistent but not marked closable, and still has to offer the close
        // button; otherwise nothing would be left to dismiss it with.
        QTest::newRow("close") << QString() << true << false << "noticeClose";
    }
    void noticesShowAndAnswer()
    {
        QFETCH(QString, actionKey);
        QFETCH(bool, persistent);
        QFETCH(bool, withClose);
        QFETCH(QString, answer);
        GuiHarness gui(kByHand);
        gui.state->view()->setShowTutorial(false);
        QVERIFY(!findItem(gui, QStringLiteral("noticeBar")));
        Notice notice;
        notice.text = QStringLiteral("Известие");
        notice.durationMs = 300;
        // Set in every row, so it is the empty key, and not a missing label, that hides the action
        // button.
        notice.actionLabel = QStringLiteral("Свали");
        notice.actionKey = actionKey;
        notice.persistent = persistent;
        notice.closable = withClose;
        gui.state->notices()->post(notice);
        QTRY_VERIFY(findItem(gui, QStringLiteral("noticeBar")));
        QCOMPARE(textOf(gui, QStringLiteral("noticeText")), QStringLiteral("Известие"));
        QCOMPARE(findItem(gui, QStringLiteral("noticeAction"))->isVisible(), !actionKey.isEmpty());
        // Either flag alone is enough to show the button; of the three rows only "timed" has
        // neither.
        QCOMPARE(findItem(gui, QStringLiteral("noticeClose"))->isVisible(), persistent || withClose);
        if (answer.isEmpty()) {
            // Nothing is pressed, so the notice can only go by its 300 ms running out.
            QTRY_VERIFY(!findItem(gui, QStringLiteral("noticeBar")));
            return;
        }
        settle();
        QVERIFY(findItem(gui, QStringLiteral("noticeBar"))); // a persistent one outlives its duration
        QVERIFY(tap(gui, answer));
        QTRY_VERIFY(!findItem(gui, QStringLiteral("noticeBar")));
        // The "download" action leads to the library, tab 1, while closing leaves the user on the
        // home page, tab 0.
        QCOMPARE(gui.state->view()->tabIndex(), actionKey == QLatin1String("download") ? 1 : 0);
    }

    // A long press on the loop button explains the mode.
    // The tooltip comes on a long press (touch) and when the mouse rests on
    // the button, and goes when the mouse leaves.
    void repeatTooltip_data()
    {
        QTest::addColumn<bool>("hover");
        QTest::newRow("long press") << false;
        QTest::newRow("mouse resting") << true;
    }

    void repeatTooltip()
    {
        QFETCH(bool, hover);
        GuiHarness gui(kByHand);
        gui.state->view()->setShowTutorial(false);
        // One toggle sets the mode to "chapter", which fixes the tooltip's text and gives a mode
        // to compare with afterwards.
        gui.state->playback()->toggleRepeat();
        QQuickItem *button = findItem(gui, QStringLiteral("repeatButton"));
        QVERIFY(button);
        // Read afresh at each call, because the button has no tooltip object until one is first
        // needed.
        const auto tipOf = [button] { return button->property("tip").value<QObject *>(); };
        QVERIFY(!tipOf());
        const QPoint centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint();
        if (hover) {
            // Starts away from the button, so that the second move enters it and counts as
            // hovering.
            QTest::mouseMove(gui.window, QPoint(5, 5));
            QTest::mouseMove(gui.window, centre);
            QTRY_VERIFY(tipOf());
        } else {
            // The signal is named by string because the button's own type is declared in QML, and
            // a QQuickItem pointer does not offer it.
            QSignalSpy held(button, SIGNAL(pressAndHold()));
            QTest::mousePress(gui.window, Qt::LeftButton, Qt::NoModifier, centre);
            // Held until it counts as a long press, not a tap.
            QTRY_COMPARE(held.count(), 1);
            // No waiting here: the tooltip has to exist as soon as the long press has been
            // reported, while the button is still held.
            QVERIFY(tipOf());
            QTest::mouseRelease(gui.window, Qt::LeftButton, Qt::NoModifier, centre);
        }
        QObject *tip = tipOf();
        QCOMPARE(tip->objectName(), QStringLiteral("repeatTooltip"));
        QTRY_VERIFY(tip->property("visible").toBool());
        QCOMPARE(tip->property("text").toString(), QStringLiteral("Повтаря главата"));
        // A long press is not a tap: the mode stays.
        QCOMPARE(loopModeName(gui.state->playback()->loopMode()), QStringLiteral("chapter"));
        if (hover) {
            // Only the hover row checks the hiding, by moving the mouse off the button again.
            QTest::mouseMove(gui.window, QPoint(5, 5));
            QTRY_VERIFY(!tip->property("visible").toBool());
        }
    }

    // At the window's first size every page of the introduction and the
    // help and information dialogs show their last line whole: what does
    // not fit scrolls, with a bar that says so.
    void longTextsScrollToTheirEnd_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::newRow("help") << QStringLiteral("helpDialog");
        QTest::newRow("information") << QStringLiteral("infoDialog");
    }

    void longTextsScrollToTheirEnd()
    {
        QFETCH(QString, dialog);
        GuiHarness gui;
        gui.state->view()->setShowTutorial(false);
        // Both are functions of the window's QML, so they are called by name; the dialog's
        // appearance below shows whether the call worked.
        QMetaObject::invokeMethod(gui.window,
                                  dialog == QLatin1String("helpDialog") ? "openHelpDialog" : "openInfoDialog");
        QTRY_VERIFY(isOpen(gui, dialog));
        auto *box = qobject_cast<QQuickItem *>(popup(gui, dialog)->property("contentItem").value<QObject *>());
        QVERIFY(box);
        // The content's parent is the dialog's whole frame, with header and margins. It is the
        // frame that has to fit the window, not just the content.
        QQuickItem *frame = box->parentItem();
        // Waits for the opening fade to end, so that the frame is measured in its final state.
        QTRY_VERIFY(frame->property("opacity").toDouble() == 1.0);
        const QRectF onScreen = frame->mapRectToScene(QRectF(0, 0, frame->width(), frame->height()));
        // Checks that the whole dialog lies inside the window; the message gives its place and
        // size if it does not.
        QVERIFY2(QRectF(0, 0, gui.window->width(), gui.window->height()).contains(onScreen),
                 qPrintable(QStringLiteral("dialog at %1,%2 %3x%4")
                                .arg(onScreen.x())
                                .arg(onScreen.y())
                                .arg(onScreen.width())
                                .arg(onScreen.height())));
        // The two dialogs scroll different items, a list for the help and a scroll view for the
        // information.
        auto *view = qobject_cast<QQuickItem *>(detail::findInTree(
            box, dialog == QLatin1String("helpDialog") ? QStringLiteral("helpList") : QStringLiteral("infoScroll")));
        QVERIFY(view);
        const double content = view->property("contentHeight").toDouble();
        QQuickItem *bar = detail::findInTree(frame, dialog + QStringLiteral("ScrollBar"));
        QVERIFY(bar);
        // The bar has to show exactly when something is cut off. One pixel of slack absorbs
        // fractional heights: in a view 400 high, content of 401 needs no bar and content of 402
        // does.
        QCOMPARE(bar->isVisible(), content > view->height() + 1);
    }

    void tutorialPagesShowWhole()
    {
        GuiHarness gui;
        gui.state->view()->setShowTutorial(true);
        QTRY_VERIFY(findItem(gui, QStringLiteral("tutorialPager")));
        QQuickItem *pager = findItem(gui, QStringLiteral("tutorialPager"));
        const int pages = pager->property("count").toInt();
        QCOMPARE(pages, 5);
        for (int page = 0; page < pages; ++page) {
            // Stays null if the call below finds no page, which the check after it catches.
            QQuickItem *shell = nullptr;
            // Asks the pager for each page directly, so all five are measured without swiping to
            // them.
            QMetaObject::invokeMethod(pager, "itemAt", Q_RETURN_ARG(QQuickItem *, shell), Q_ARG(int, page));
            QVERIFY(shell);
            QQuickItem *body = detail::findInTree(shell, QStringLiteral("tutorialPageBody"));
            QVERIFY(body);
            // These pages have to fit without scrolling, again with one pixel of slack: a body 300
            // high may hold 301 but not 302. Retried because the layout may still be settling.
            QTRY_VERIFY2(body->property("contentHeight").toDouble() <= body->height() + 1,
                         qPrintable(QStringLiteral("page %1: %2 of %3 px")
                                        .arg(page)
                                        .arg(body->property("contentHeight").toDouble())
                                        .arg(body->height())));
        }
    }

    // The panel's frosted glass comes after the first frame, and comes.
    void frostedGlassFollowsTheFirstFrame()
    {
        GuiHarness gui(kByHand);
        gui.state->view()->setShowTutorial(false);
        QTRY_VERIFY(findItem(gui, QStringLiteral("frostedGlass")));
        QQuickItem *glass = findItem(gui, QStringLiteral("frostedGlass"));
        // The item is a Loader that can exist before its content does, so its status is waited for
        // and then the loaded item itself is checked.
        QTRY_COMPARE(glass->property("status").toInt(), 1 /* Loader.Ready */);
        QVERIFY(glass->property("item").value<QObject *>());
    }

    // The background picture is read once the first frame is out, and
    // follows a change of picture after that.
    void backgroundPictureFollowsTheFirstFrame()
    {
        GuiHarness gui(kByHand);
        gui.state->view()->setShowTutorial(false);
        auto *picture = findItem(gui, QStringLiteral("backgroundPicture"));
        QVERIFY(picture);
        // Compared at once, with no waiting before it, because the source has to be empty only
        // until the first frame is out.
        QCOMPARE(picture->property("source").toUrl(), QUrl());
        QTRY_COMPARE(picture->property("status").toInt(), 1 /* Image.Ready */);
        // What the picture loads has to be the address the state gives, and in a fresh state that
        // is the first background.
        QCOMPARE(picture->property("source").toUrl(), gui.state->view()->backgroundUrl());
        QVERIFY(picture->property("source").toUrl().toString().endsWith(QStringLiteral("app_background1.jpg")));

        gui.state->view()->setBackground(QStringLiteral("assets/app_background1-2.jpg"));
        // The source is waited for before the status: right after the change the status could
        // still be "ready" for the old picture.
        QTRY_VERIFY(picture->property("source").toUrl().toString().endsWith(QStringLiteral("app_background1-2.jpg")));
        QTRY_COMPARE(picture->property("status").toInt(), 1 /* Image.Ready */);
    }

    void menuEntries()
    {
        GuiHarness gui;
        gui.state->view()->setShowTutorial(false);
        QVERIFY(tap(gui, QStringLiteral("menuButton")));
        // The menu needs a moment to open before its entries can be tapped.
        settle();
        QVERIFY(tap(gui, QStringLiteral("menu_download")));
        // The download entry opens no page of its own; it leads to the library, tab 1.
        QCOMPARE(gui.state->view()->tabIndex(), 1);
        QVERIFY(tap(gui, QStringLiteral("menuButton")));
        settle();
        QVERIFY(tap(gui, QStringLiteral("menu_settings")));
        QTRY_VERIFY(findItem(gui, QStringLiteral("settingsScreen")));
        // While the stack is busy the page is still sliding in, and a tap could miss the row.
        QTRY_VERIFY(!gui.find(QStringLiteral("windowStack"))->property("busy").toBool());
        // The settings' sleep-timer row opens the window's timer dialog.
        QVERIFY(tap(gui, QStringLiteral("sleepTimerRow")));
        QTRY_VERIFY(isOpen(gui, QStringLiteral("sleepTimerDialog")));
        QVERIFY(tap(gui, QStringLiteral("sleepTimerDialogClose")));
        QTRY_VERIFY(!isOpen(gui, QStringLiteral("sleepTimerDialog")));
        QVERIFY(tap(gui, QStringLiteral("settingsBack")));
        // A depth of 1 means that only the main page is left on the stack, so the settings were
        // really removed.
        QTRY_COMPARE(gui.find(QStringLiteral("windowStack"))->property("depth").toInt(), 1);
    }
};

QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
