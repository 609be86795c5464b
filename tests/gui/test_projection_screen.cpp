/*
 * Drives a real projection window from outside and checks what it shows and what it asks for. Each
 * test builds its own Projection, plays a chapter or a song by setting window properties, then
 * moves the position by hand, as no player runs here. Clicks and keys go in through the window;
 * requests come back as counters and as lastSeek, and the slides for a second display arrive at a
 * recording host. Results that settle later, such as full-screen changes and slide changes, are
 * polled with the QTRY macros, while the rest are compared at once.
 */
#include "component_window.h"
#include "projection_window_body.h"

#include "features/projection/projection_controller.h"
#include "platform/time_scale.h"
#include "recording_projection_host.h"
#include "services/lyrics_service.h"
#include "services/projection_service.h"

using namespace lumora;
using test::ComponentWindow;

namespace {

// The first verse of this chapter is expected under the heading "Битие 1:1", so the verse tests
// depend on the book name and chapter number given here.
const BibleChapter kGenesis1(QStringLiteral("0001_Битие_01"), QStringLiteral("0001"), QStringLiteral("Битие"),
                             QStringLiteral("Битие 01"), QStringLiteral("Битие"), QStringLiteral("01"));
// Lyrics are saved under this song's id, and its title is expected again as the stanza heading,
// the editor's title and the card's reference, so a change here touches several tests.
const BibleChapter kSong(QStringLiteral("song-3"), QStringLiteral("3"), QStringLiteral("Нови"),
                         QStringLiteral("Свят, свят, свят"), QStringLiteral("Нови"),
                         QStringLiteral("Свят, свят, свят"));

} // namespace

// The projection screen on a desktop with one screen: the verse or the
// stanza full-screen, its controls, its keys and every way out; and the
// control view that a second display brings.
class TestProjectionScreen : public QObject
{
    Q_OBJECT

    struct Projection
    {
        // With a host, the screen talks to it; without, to the desktop's own.
        explicit Projection(test::RecordingProjectionHost *host = nullptr)
        {
            // The service gets a bare pointer to the host, so the host has to outlive this struct;
            // the tests declare it before their Projection for that reason.
            if (host)
                service = std::make_unique<ProjectionService>(host);
            QVariantMap initial;
            if (service)
                initial.insert(QStringLiteral("projection"), QVariant::fromValue<QObject *>(service.get()));
            // A QVERIFY here would leave only the constructor and let the test run on, so the
            // result is kept in ok, which each test checks before it uses the window.
            ok = w.show(test::kProjectionWindowBody, initial);
        }
        // The default length gives each of the 31 verses 10 000 ms: position 2000 lies in verse 1,
        // 12000 in verse 2 and 25000 in verse 3. Another length moves these borders.
        void play(const BibleChapter &chapter, bool worship, double durationMs = 310000)
        {
            w.window->setProperty("worship", worship);
            w.window->setProperty("chapter", QVariant::fromValue(chapter));
            w.window->setProperty("itemTitle", chapter.chapterNumberFormatted());
            w.window->setProperty("itemId", chapter.id());
            w.window->setProperty("duration", durationMs);
        }
        ProjectionController *controller() const
        {
            // Null when the property holds no ProjectionController, and callers use the result
            // directly, so the window must be up first.
            return qvariant_cast<ProjectionController *>(w.value(QStringLiteral("screen"), "controller"));
        }
        // The layer of a slide that is in front now.
        QQuickItem *front(const QString &slide) const { return qvariant_cast<QQuickItem *>(w.value(slide, "front")); }
        QString shown(const QString &slide, const char *part) const
        {
            // With no layer in front yet the text is empty rather than an error, which lets
            // QTRY_COMPARE keep asking until the slide arrives.
            QQuickItem *layer = front(slide);
            return layer ? layer->property(part).toString() : QString();
        }
        // A property the window does not have reads as 0, so a misspelt name looks the same as a
        // request that was never made.
        int count(const char *name) const { return w.window->property(name).toInt(); }

        // The order of these members matters. They are destroyed from the last to the first: the
        // window goes before the service it holds a plain pointer to, and the environment goes
        // last.
        test::TestEnv env;
        std::unique_ptr<ProjectionService> service;
        ComponentWindow w;
        bool ok = false;
    };

private slots:
    void theVerseFillsTheWindowAndClosingRestoresIt()
    {
        Projection p;
        QVERIFY(p.ok);
        QTRY_COMPARE(p.w.window->visibility(), QWindow::FullScreen);
        QVERIFY(p.w.shows(QStringLiteral("projectionVerseView")));
        // Nothing is playing yet, so the verse view stands with a dash in place of a verse.
        QVERIFY(p.w.shows(QStringLiteral("verseDash")));
        p.play(kGenesis1, false);
        p.w.window->setProperty("position", 2000.0);
        QTRY_COMPARE(p.shown(QStringLiteral("verseSlide"), "heading"), QStringLiteral("Битие 1:1"));
        // Compared without waiting: the heading has just matched, and the body is read from the
        // same front layer.
        QCOMPARE(p.shown(QStringLiteral("verseSlide"), "body"),
                 QStringLiteral("In the beginning, God created the heavens and the earth."));
        // A new verse fades in over the old one.
        p.w.window->setProperty("position", 12000.0);
        QTRY_COMPARE(p.shown(QStringLiteral("verseSlide"), "heading"), QStringLiteral("Битие 1:2"));

        QVERIFY(p.w.click(QStringLiteral("projectionClose")));
        QCOMPARE(p.count("closes"), 1);
        QTRY_VERIFY(p.w.window->visibility() != QWindow::FullScreen);
    }

    void aLongVerseIsShrunkNeverEnlarged_data()
    {
        // Steps are key presses of 4 points each from a start of 48: 13 presses of Plus give 48 +
        // 52 = 100, and 7 of Minus give 48 - 28 = 20, the two ends of the range.
        QTest::addColumn<int>("steps");
        QTest::addColumn<bool>("shrunk");
        QTest::newRow("48: fits as it is") << 0 << false;
        QTest::newRow("100: shrunk to fit") << 13 << true;
        QTest::newRow("20: not enlarged") << -7 << false;
    }
    void aLongVerseIsShrunkNeverEnlarged()
    {
        QFETCH(int, steps);
        QFETCH(bool, shrunk);
        Projection p;
        QVERIFY(p.ok);
        p.play(kGenesis1, false);
        p.w.window->setProperty("position", 2000.0);
        QTRY_VERIFY(p.front(QStringLiteral("verseSlide")));
        QTRY_COMPARE(p.shown(QStringLiteral("verseSlide"), "heading"), QStringLiteral("Битие 1:1"));
        for (int i = 0; i < std::abs(steps); ++i)
            p.w.key(steps > 0 ? Qt::Key_Plus : Qt::Key_Minus);
        const double scale = p.w.value(QStringLiteral("verseSlide"), "bodyScale").toDouble();
        // A scale of 1 means the text is drawn at the chosen size. The small gap below 1 keeps a
        // mere rounding error from counting as shrunk.
        QVERIFY2(shrunk ? scale < 0.999 : qFuzzyCompare(scale, 1.0), qPrintable(QString::number(scale)));
        // The label keeps naming the chosen size even when the verse is drawn smaller to fit.
        QCOMPARE(p.w.text(QStringLiteral("fontSizeLabel")),
                 QStringLiteral("%1pt").arg(std::clamp(48 + 4 * steps, 20, 100)));
    }

    void controlsHideAfterAWhileAndATapFlipsThem()
    {
        // Set before the window is built, so the wait for hiding is short from the very first
        // showing. The factor is static and outlives this window, hence the return to 1.0 at the
        // end.
        TimeScale::setFactor(0.01);
        Projection p;
        QVERIFY(p.ok);
        QVERIFY(p.w.shows(QStringLiteral("projectionControls")));
        QTRY_VERIFY(!p.w.shows(QStringLiteral("projectionControls")));
        // Hidden controls take no taps: the tap reaches the page and shows them.
        QVERIFY(!p.w.value(QStringLiteral("projectionControls"), "enabled").toBool());
        QVERIFY(p.w.click(QStringLiteral("projectionTapArea")));
        QTRY_VERIFY(p.w.shows(QStringLiteral("projectionControls")));
        // After the tap the controls hide once more by themselves, so showing them starts the wait
        // again.
        QTRY_VERIFY(!p.w.shows(QStringLiteral("projectionControls")));
        TimeScale::setFactor(1.0);
    }

    void presenterKeys()
    {
        Projection p;
        QVERIFY(p.ok);
        p.play(kGenesis1, false);
        p.w.window->setProperty("position", 2000.0);
        // The keys seek from verse to verse, so the chapter's verses have to be there before the
        // first key is sent.
        QTRY_VERIFY(p.controller()->hasVerse());
        // Genesis 1 has 31 verses over 310 s: the next verse starts at 10 s.
        p.w.key(Qt::Key_PageDown);
        QCOMPARE(p.w.window->property("lastSeek").toDouble(), 10000.0);
        // 25 s lies in the third verse, which runs from 20 to 30 s, so the verse before it starts
        // at 10 000 ms. The test sets the position itself because a seek is only recorded.
        p.w.window->setProperty("position", 25000.0);
        p.w.key(Qt::Key_Left);
        QCOMPARE(p.w.window->property("lastSeek").toDouble(), 10000.0);
        p.w.key(Qt::Key_Plus);
        QCOMPARE(p.controller()->fontSize(), 52);
        p.w.key(Qt::Key_F11);
        QTRY_VERIFY(p.w.window->visibility() != QWindow::FullScreen);
        // Full screen is taken up again first, so that leaving it at the end is the work of Escape
        // and not left over from F11.
        p.w.key(Qt::Key_F);
        QTRY_COMPARE(p.w.window->visibility(), QWindow::FullScreen);
        p.w.key(Qt::Key_Escape);
        QCOMPARE(p.count("closes"), 1);
        QTRY_VERIFY(p.w.window->visibility() != QWindow::FullScreen);
    }

    void aSongShowsStanzasWithACounter()
    {
        Projection p;
        QVERIFY(p.ok);
        // A temporary service writes the text and is gone at once, so the screen finds it through
        // storage. It runs after p because p holds the test environment. Blank lines part the
        // stanzas, here five.
        LyricsService().save(kSong.id(), QStringLiteral("Едно\n\nДве\n\nТри\n\nЧетири\n\nПет"));
        p.play(kSong, true, 100000);
        QTRY_VERIFY(p.w.shows(QStringLiteral("projectionLyricsView")));
        QCOMPARE(p.w.text(QStringLiteral("stanzaCounter")), QStringLiteral("1 / 5"));
        QTRY_COMPARE(p.shown(QStringLiteral("stanzaSlide"), "body"), QStringLiteral("Едно"));
        QCOMPARE(p.shown(QStringLiteral("stanzaSlide"), "heading"), QStringLiteral("Свят, свят, свят"));
        // The first stanza has nothing before it, so the button is off; the last one turns off the
        // next button in the same way.
        QVERIFY(!p.w.value(QStringLiteral("stanzaPrevious"), "enabled").toBool());
        QVERIFY(p.w.click(QStringLiteral("stanzaNext")));
        QCOMPARE(p.w.text(QStringLiteral("stanzaCounter")), QStringLiteral("2 / 5"));
        QTRY_COMPARE(p.shown(QStringLiteral("stanzaSlide"), "body"), QStringLiteral("Две"));
        // Chosen by hand: the song's progress no longer moves it.
        p.w.window->setProperty("position", 95000.0);
        QCOMPARE(p.w.text(QStringLiteral("stanzaCounter")), QStringLiteral("2 / 5"));
        // Four presses from stanza 2 reach 3, 4 and 5, and the fourth has nowhere to go: the
        // counter stops at 5 and does not wrap to 1.
        p.w.key(Qt::Key_Right);
        p.w.key(Qt::Key_PageDown);
        p.w.key(Qt::Key_PageDown);
        p.w.key(Qt::Key_PageDown);
        QCOMPARE(p.w.text(QStringLiteral("stanzaCounter")), QStringLiteral("5 / 5"));
        QVERIFY(!p.w.value(QStringLiteral("stanzaNext"), "enabled").toBool());
        QVERIFY(p.w.click(QStringLiteral("projectionPlayPause")));
        // The count is exactly one, so none of the stanza moves above asked the player for
        // anything.
        QCOMPARE(p.count("plays"), 1);
    }

    void theEditorPageReadsTheLyricsAgainOnClosing()
    {
        Projection p;
        QVERIFY(p.ok);
        // No lyrics are saved here, although another test saves some for the same song. The empty
        // view relies on each Projection having storage of its own.
        p.play(kSong, true, 100000);
        QTRY_VERIFY(p.w.shows(QStringLiteral("noLyrics")));
        QVERIFY(p.w.click(QStringLiteral("projectionEditLyrics")));
        QTRY_VERIFY(p.w.shows(QStringLiteral("lyricsEditor")));
        QCOMPARE(p.w.value(QStringLiteral("lyricsLeading"), "iconName").toString(), QStringLiteral("arrow_back"));
        QCOMPARE(p.w.text(QStringLiteral("lyricsTitle")), QStringLiteral("Свят, свят, свят"));
        // Editing is switched on first, and the click inside the field then gives it the focus
        // that the typed keys need.
        QVERIFY(p.w.click(QStringLiteral("lyricsBottomEdit")));
        QVERIFY(p.w.click(QStringLiteral("lyricsField"), QPointF(30, 30)));
        p.w.typeText(QStringLiteral("One"));
        // Two line breaks leave an empty line between the words, which makes them two stanzas and
        // gives the "1 / 2" below.
        for (Qt::Key k : {Qt::Key_Return, Qt::Key_Return})
            QTest::keyClick(p.w.window, k);
        p.w.typeText(QStringLiteral("Two"));
        QVERIFY(p.w.click(QStringLiteral("lyricsSave")));
        QVERIFY(p.w.click(QStringLiteral("lyricsLeading")));
        // The editor has to be gone from the window, not just hidden, before the stanza view is
        // looked at.
        QTRY_VERIFY(!p.w.find(QStringLiteral("lyricsEditor")));
        QVERIFY(p.w.shows(QStringLiteral("stanzaCounter")));
        QCOMPARE(p.w.text(QStringLiteral("stanzaCounter")), QStringLiteral("1 / 2"));
        // The screen has its keys back.
        p.w.key(Qt::Key_Right);
        QCOMPARE(p.w.text(QStringLiteral("stanzaCounter")), QStringLiteral("2 / 2"));
    }

    void theControlView_data()
    {
        // The host's answer to the start decides the row: accepted gives a green dot, refused a
        // red one with the reason beside it.
        QTest::addColumn<bool>("starts");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QColor>("dot");
        QTest::newRow("projecting") << true << QStringLiteral("Прожектира се на ТВ") << QColor(0x4C, 0xAF, 0x50);
        QTest::newRow("refused") << false << QStringLiteral("Няма вторичен дисплей") << QColor(0xEF, 0x53, 0x50);
    }
    void theControlView()
    {
        QFETCH(bool, starts);
        QFETCH(QString, status);
        QFETCH(QColor, dot);
        test::RecordingProjectionHost host;
        // Given before the window is built, because the status read below already reflects the
        // answer.
        host.startAnswer = starts;
        Projection p(&host);
        QVERIFY(p.ok);
        QTRY_VERIFY(p.w.shows(QStringLiteral("projectionControlView")));
        QVERIFY(p.w.window->visibility() != QWindow::FullScreen);
        QCOMPARE(p.w.text(QStringLiteral("projectionStatus")), status);
        QCOMPARE(p.w.value(QStringLiteral("projectionStatusDot"), "color").value<QColor>(), dot);
        QVERIFY(p.w.shows(QStringLiteral("cardWaiting")));
        QCOMPARE(p.w.text(QStringLiteral("cardWaiting")), QStringLiteral("Зарежда..."));

        p.play(kGenesis1, false);
        p.w.window->setProperty("position", 2000.0);
        QTRY_COMPARE(p.w.text(QStringLiteral("cardReference")), QStringLiteral("Битие 1:1"));
        // After a refused start the verse appears on the card alone and no slide has reached the
        // host.
        QCOMPARE(host.slides.isEmpty(), !starts);
        QVERIFY(p.w.click(QStringLiteral("fontIncrease")));
        QCOMPARE(p.w.text(QStringLiteral("fontSizeLabel")), QStringLiteral("52pt"));
        QCOMPARE(host.slides.last().fontSize, 52.0);

        // The mini player asks the window.
        QVERIFY(p.w.click(QStringLiteral("miniPlayPause")));
        QVERIFY(p.w.click(QStringLiteral("miniNext")));
        QVERIFY(p.w.click(QStringLiteral("miniPrevious")));
        QCOMPARE(p.count("plays") + p.count("next") + p.count("previous"), 3);

        // A song's stanza on the card, instead of waiting for a verse.
        LyricsService().save(kSong.id(), QStringLiteral("Свят, свят, свят\nГоспод Бог\n\nВтори"));
        p.play(kSong, true, 100000);
        QTRY_COMPARE(p.w.text(QStringLiteral("cardReference")), QStringLiteral("Свят, свят, свят"));
        QCOMPARE(p.w.text(QStringLiteral("cardText")), QStringLiteral("Свят, свят, свят\nГоспод Бог"));
        QVERIFY(p.w.click(QStringLiteral("cardNextStanza")));
        QCOMPARE(p.w.text(QStringLiteral("cardText")), QStringLiteral("Втори"));
        if (starts)
            QCOMPARE(host.slides.last().verseText, QStringLiteral("Втори"));

        QVERIFY(p.w.click(QStringLiteral("projectionClose")));
        QCOMPARE(p.count("closes"), 1);
        // Only a projection that started is stopped, and just once; after a refusal there is
        // nothing to stop.
        QCOMPARE(host.stopCalls, starts ? 1 : 0);
    }

    // The mini player's slider under the card: a press, and each move of a
    // drag, seek there; let go, it stays where it was let go until the
    // player reports again, and then follows the report.
    void theMiniSliderHoldsUntilTheNextReport_data()
    {
        // Fractions of the slider's width: the first is pressed, the others are moved to with the
        // button still down.
        QTest::addColumn<QList<double>>("path");
        QTest::newRow("a click") << QList<double>{0.75};
        QTest::newRow("a drag") << QList<double>{0.2, 0.4, 0.6};
    }
    void theMiniSliderHoldsUntilTheNextReport()
    {
        QFETCH(QList<double>, path);
        constexpr double duration = 200000;
        test::RecordingProjectionHost host;
        Projection p(&host);
        QVERIFY(p.ok);
        QTRY_VERIFY(p.w.shows(QStringLiteral("projectionControlView")));
        p.play(kGenesis1, false, duration);
        p.w.window->setProperty("position", 10000.0);
        QQuickItem *slider = p.w.find(QStringLiteral("miniSlider"));
        QVERIFY(slider);
        const auto value = [slider] { return slider->property("value").toDouble(); };
        // The slider's value is a share of the length, not a time: 10 000 / 200 000 = 0.05.
        QCOMPARE(value(), 0.05);
        const auto at = [slider](double fraction) {
            return slider->mapToScene(QPointF(slider->width() * fraction, slider->height() / 2)).toPoint();
        };
        const auto lastSeek = [&p] { return p.w.window->property("lastSeek").toDouble(); };

        for (qsizetype i = 0; i < path.size(); ++i) {
            if (i == 0)
                QTest::mousePress(p.w.window, Qt::LeftButton, Qt::NoModifier, at(path[i]));
            else
                QTest::mouseMove(p.w.window, at(path[i]));
            // The pointer lands on whole pixels, so the seek may miss the exact place by up to 5 %
            // of the length: for 0.75 that is 150 000 give or take 10 000 ms.
            QVERIFY2(qAbs(lastSeek() - path[i] * duration) < duration * 0.05, qPrintable(QString::number(lastSeek())));
            QCOMPARE(lastSeek(), std::round(lastSeek()));
        }
        const double held = value();
        // The seek is rounded to a whole millisecond while the handle keeps its exact place, so
        // the two differ by half a millisecond at most.
        QVERIFY(qAbs(held * duration - lastSeek()) <= 0.5);
        // A report of the place before the seek, while held and after.
        p.w.window->setProperty("position", 10250.0);
        // Had the slider followed this report, it would stand at 10 250 / 200 000 = 0.05125.
        QCOMPARE(value(), held);
        QTest::mouseRelease(p.w.window, Qt::LeftButton, Qt::NoModifier, at(path.last()));
        QCOMPARE(value(), held);
        // The player's next report.
        p.w.window->setProperty("position", 150000.0);
        QCOMPARE(value(), 0.75);
        // A clicked handle already stood near 0.75, so this second report, far from there, is the
        // one that shows it following again.
        p.w.window->setProperty("position", 20000.0);
        QCOMPARE(value(), 0.1);
    }
};

// The class has Q_OBJECT inside a .cpp file, so the .moc included below must stay, and stay after
// the class.
QTEST_MAIN(TestProjectionScreen)
#include "test_projection_screen.moc"
