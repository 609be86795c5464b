/*
 * Drives the lyrics editor screen by clicks and keys and checks the outcome in up to three places:
 * the visible items, the controller's state and the bytes of the lyrics file. A test that needs
 * the screen builds an Editor, which can save a text through LyricsService first and then shows a
 * small QML window around the screen. That window passes the song id and the form on to the screen
 * by bindings and counts the signals coming back. The text has to be saved before the window is
 * shown or the song is switched, because that is when the screen picks it up.
 */
#include "component_window.h"

#include "features/lyrics/lyrics_editor_controller.h"
#include "platform/app_paths.h"
#include "services/lyrics_service.h"

#include <QDesktopServices>
#include <QFile>
#include <QUrlQuery>

using namespace lumora;
using test::ComponentWindow;

namespace {

const QString kSongId = QStringLiteral("12345678_0007");
// The song a test switches to. Its id is a path with slashes and Cyrillic letters, which could not
// serve as a single file name as it stands, so saving and reading under it is exercised too.
const QString kOtherId = QStringLiteral("local_/home/u/Песни/Друга.mp3");

// The editor in a window, in the form asked for, recording what it asks of
// the window.
const QString kEditorWindow = QStringLiteral(R"(
  property string songId
  property bool overlay: true
  property int closes: 0
  property int backs: 0
  property int projections: 0
  LyricsEditorScreen {
    objectName: "editorScreen"
    anchors.fill: parent
    songId: win.songId
    title: "Велик си Ти"
    overlay: win.overlay
    onCloseRequested: win.closes++
    onBack: win.backs++
    onProjectionRequested: win.projections++
  }
)");

// Reads the raw bytes, so line ends and UTF-8 are compared exactly as stored. A file that can't be
// opened gives "<missing>", which keeps it apart from an empty one.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Opens the browser's address here instead of in a browser.
class AddressCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // Called by name through QDesktopServices, so it has to stay a slot called "open" that takes a
    // QUrl.
    void open(const QUrl &url) { opened << url; }
};

} // namespace

// The lyrics editor as the user works it: view, edit, save, cancel, delete,
// close and the web search.
class TestLyricsEditor : public QObject
{
    Q_OBJECT

    struct Editor
    {
        // With std::nullopt nothing is saved and the song starts without lyrics. A constructor has
        // no result to return, so the outcome of show is kept in ok, which each test checks before
        // it touches the screen.
        explicit Editor(const std::optional<QString> &saved, bool overlay = true)
        {
            if (saved)
                LyricsService().save(kSongId, *saved);
            ok = w.show(kEditorWindow, {{QStringLiteral("songId"), kSongId}, {QStringLiteral("overlay"), overlay}});
        }
        LyricsEditorController *controller() const
        {
            return qvariant_cast<LyricsEditorController *>(w.value(QStringLiteral("editorScreen"), "controller"));
        }
        // Clicks into the field first, because entering edit mode does not give it the focus and
        // the keys would go elsewhere. A failed QVERIFY in here leaves only this helper; the
        // calling test is marked as failed but runs on.
        void type(const QString &keys) const
        {
            QVERIFY(w.click(QStringLiteral("lyricsField"), QPointF(40, 30)));
            w.typeText(keys);
        }
        bool saveEnabled() const { return w.value(QStringLiteral("lyricsSave"), "enabled").toBool(); }
        // Reads one of the counters declared in kEditorWindow, such as "closes". A name the window
        // does not have would read as 0 too.
        int windowCount(const char *name) const { return w.window->property(name).toInt(); }

        // Declared before the window, so it is built first and destroyed last. The save in the
        // constructor body already runs inside it.
        test::TestEnv env;
        ComponentWindow w;
        bool ok = false;
    };

private slots:
    void stanzasShowAsCards()
    {
        // Two separators made of blanks, one of spaces and one of a tab, split this into three
        // stanzas, numbered 0 to 2. The line end after "Край" adds no fourth.
        Editor e(QStringLiteral("Велик си Ти,\nГосподи\n   \nПрипев\n\t\nКрай\n"));
        QVERIFY(e.ok);
        QCOMPARE(e.w.text(QStringLiteral("lyricsCaption")), QStringLiteral("Текст на песента"));
        QCOMPARE(e.w.text(QStringLiteral("lyricsTitle")), QStringLiteral("Велик си Ти"));
        // The wait for the last card comes first; only once it is there does the absence of a card
        // 3 mean anything.
        QTRY_VERIFY(e.w.shows(QStringLiteral("stanzaCard_2")));
        QVERIFY(!e.w.find(QStringLiteral("stanzaCard_3")));
        QCOMPARE(e.w.text(QStringLiteral("stanzaText_0")), QStringLiteral("Велик си Ти,\nГосподи"));
        QCOMPARE(e.w.text(QStringLiteral("stanzaText_1")), QStringLiteral("Припев"));
        QVERIFY(e.w.shows(QStringLiteral("lyricsEdit")));
        QVERIFY(e.w.shows(QStringLiteral("lyricsProject")));
        QVERIFY(!e.w.shows(QStringLiteral("lyricsBottomEdit")));
        QVERIFY(!e.w.shows(QStringLiteral("lyricsPlaceholder")));
        QVERIFY(e.w.click(QStringLiteral("lyricsProject")));
        QCOMPARE(e.windowCount("projections"), 1);
    }

    // Save is switched on by the act of editing, not by comparing with the saved text: after X and
    // Backspace the text is "Алилуя" again, yet Save stays enabled.
    void typingAChangeAwayKeepsSaveEnabled()
    {
        Editor e(QStringLiteral("Алилуя"));
        QVERIFY(e.ok);
        QVERIFY(e.w.click(QStringLiteral("lyricsEdit")));
        QCOMPARE(e.w.text(QStringLiteral("lyricsCaption")), QStringLiteral("Редактиране"));
        QVERIFY(e.w.shows(QStringLiteral("lyricsField")));
        QVERIFY(!e.saveEnabled());
        QVERIFY(!e.w.value(QStringLiteral("lyricsField"), "activeFocus").toBool());
        e.type(QStringLiteral("X"));
        QVERIFY(e.saveEnabled());
        QVERIFY(e.w.value(QStringLiteral("lyricsField"), "activeFocus").toBool());
        QTest::keyClick(e.w.window, Qt::Key_Backspace);
        QCOMPARE(e.controller()->text(), QStringLiteral("Алилуя"));
        QVERIFY(e.saveEnabled());

        // "Отказ" goes back to the saved text and to view mode.
        e.type(QStringLiteral("YZ"));
        QVERIFY(e.w.click(QStringLiteral("lyricsCancel")));
        QVERIFY(!e.controller()->editing());
        QCOMPARE(e.controller()->text(), QStringLiteral("Алилуя"));
        // The file is checked besides the controller, since a cancel that wrote the typed text
        // would not show in the controller alone.
        QCOMPARE(fileBytes(LyricsService().filePath(kSongId)), QStringLiteral("Алилуя").toUtf8());
    }

    void blankLinesSavedShowThePlaceholder()
    {
        Editor e(std::nullopt);
        QVERIFY(e.ok);
        QVERIFY(e.w.shows(QStringLiteral("lyricsPlaceholder")));
        QCOMPARE(e.w.text(QStringLiteral("lyricsPlaceholderTitle")), QStringLiteral("Не е въведен текст"));
        QCOMPARE(e.w.text(QStringLiteral("lyricsPlaceholderHint")),
                 QStringLiteral("Натисни \"Редактирай\" за ръчно въвеждане\nили търси в интернет"));
        QVERIFY(!e.w.shows(QStringLiteral("lyricsEdit")));
        QVERIFY(!e.w.shows(QStringLiteral("lyricsProject")));
        QVERIFY(e.w.shows(QStringLiteral("lyricsBottomEdit")));

        QVERIFY(e.w.click(QStringLiteral("placeholderEdit")));
        // Types nothing; it is called for its click, which gives the field the focus that the raw
        // key presses below need.
        e.type({});
        for (Qt::Key k : {Qt::Key_Return, Qt::Key_Space, Qt::Key_Space, Qt::Key_Return, Qt::Key_Return})
            QTest::keyClick(e.w.window, k);
        QVERIFY(e.w.click(QStringLiteral("lyricsSave")));
        QVERIFY(!e.controller()->editing());
        QVERIFY(e.w.shows(QStringLiteral("lyricsPlaceholder")));
        // The five keys Return, Space, Space, Return, Return arrive as five bytes, so blank text
        // is stored untrimmed even though the view treats it as no lyrics.
        QCOMPARE(fileBytes(LyricsService().filePath(kSongId)), QByteArray("\n  \n\n"));
        // The field is not empty, so the pencil is there to edit it again.
        QVERIFY(e.w.shows(QStringLiteral("lyricsEdit")));
    }

    void deleting_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("confirmed") << true;
        QTest::newRow("declined") << false;
    }
    // Either answer closes the dialog and leaves the editor in edit mode with Save off. What
    // differs is the file, the text and the delete button: gone after "confirmed", kept after
    // "declined".
    void deleting()
    {
        QFETCH(bool, confirm);
        Editor e(QStringLiteral("Свят, свят, свят"));
        QVERIFY(e.ok);
        QVERIFY(e.w.click(QStringLiteral("lyricsEdit")));
        QVERIFY(e.w.click(QStringLiteral("lyricsDelete")));
        QTRY_VERIFY(e.w.value(QStringLiteral("lyricsDeleteDialog"), "visible").toBool());
        QCOMPARE(e.w.value(QStringLiteral("lyricsDeleteDialog"), "title").toString(), QStringLiteral("Изтриване"));
        QCOMPARE(e.w.text(QStringLiteral("deleteDialogText")), QStringLiteral("Изтриваш текста на тази песен?"));
        QVERIFY(e.w.click(confirm ? QStringLiteral("deleteDialogConfirm") : QStringLiteral("deleteDialogCancel")));
        QTRY_VERIFY(!e.w.value(QStringLiteral("lyricsDeleteDialog"), "visible").toBool());
        QVERIFY(e.controller()->editing());
        QVERIFY(!e.saveEnabled());
        QCOMPARE(QFile::exists(LyricsService().filePath(kSongId)), !confirm);
        QCOMPARE(e.controller()->text().isEmpty(), confirm);
        QCOMPARE(e.w.shows(QStringLiteral("lyricsDelete")), !confirm);
    }

    void theLeadingButtonDiscardsFirstAndClosesSecond_data()
    {
        QTest::addColumn<bool>("overlay");
        QTest::addColumn<QString>("icon");
        // The name of the window counter that the second press has to raise; the overlay sends
        // closeRequested, the page sends back.
        QTest::addColumn<QByteArray>("counter");
        QTest::newRow("overlay: close icon") << true << QStringLiteral("close") << QByteArray("closes");
        QTest::newRow("page: back arrow") << false << QStringLiteral("arrow_back") << QByteArray("backs");
    }
    void theLeadingButtonDiscardsFirstAndClosesSecond()
    {
        QFETCH(bool, overlay);
        QFETCH(QString, icon);
        QFETCH(QByteArray, counter);
        Editor e(QStringLiteral("Хвали, душе моя"), overlay);
        QVERIFY(e.ok);
        QCOMPARE(e.w.value(QStringLiteral("lyricsLeading"), "iconName").toString(), icon);
        QVERIFY(e.w.click(QStringLiteral("lyricsEdit")));
        e.type(QStringLiteral(" !"));
        QVERIFY(e.w.click(QStringLiteral("lyricsLeading")));
        QVERIFY(!e.controller()->editing());
        QCOMPARE(e.controller()->text(), QStringLiteral("Хвали, душе моя"));
        // The first press only dropped the edit, so neither way of leaving has been signalled yet.
        QCOMPARE(e.windowCount("closes") + e.windowCount("backs"), 0);
        QVERIFY(e.w.click(QStringLiteral("lyricsLeading")));
        QCOMPARE(e.windowCount(counter.constData()), 1);
        // Together with the check above, a sum of 1 proves that the other form's signal was not
        // sent as well.
        QCOMPARE(e.windowCount("closes") + e.windowCount("backs"), 1);
    }

    void anotherSongLeavesEditMode()
    {
        Editor e(QStringLiteral("Първа"));
        QVERIFY(e.ok);
        LyricsService().save(kOtherId, QStringLiteral("Втора\n\nпесен"));
        QVERIFY(e.w.click(QStringLiteral("lyricsEdit")));
        e.type(QStringLiteral("unsaved"));
        // The screen's songId is bound to this property, so the change reaches the controller at
        // once and the checks below need no waiting.
        e.w.window->setProperty("songId", kOtherId);
        QVERIFY(!e.controller()->editing());
        QVERIFY(!e.controller()->changed());
        QCOMPARE(e.controller()->stanzas(), (QStringList{QStringLiteral("Втора"), QStringLiteral("песен")}));
        // The typed "unsaved" is dropped by the switch, not written to the song that was left.
        QCOMPARE(fileBytes(LyricsService().filePath(kSongId)), QStringLiteral("Първа").toUtf8());
    }

    // The question was asked about the song that was playing; once the next
    // song has started, an answer must not delete that one's lyrics.
    void aDeleteQuestionDoesNotOutliveItsSong()
    {
        Editor e(QStringLiteral("Първа"));
        QVERIFY(e.ok);
        LyricsService().save(kOtherId, QStringLiteral("Втора"));
        QVERIFY(e.w.click(QStringLiteral("lyricsEdit")));
        QVERIFY(e.w.click(QStringLiteral("lyricsDelete")));
        // Waits for "opened", which turns true only after the opening transition, so the song
        // changes under a question that is fully on screen.
        QTRY_VERIFY(e.w.value(QStringLiteral("lyricsDeleteDialog"), "opened").toBool());
        e.w.window->setProperty("songId", kOtherId);
        QTRY_VERIFY(!e.w.value(QStringLiteral("lyricsDeleteDialog"), "visible").toBool());
        // Even a press that lands where "Изтрий" was deletes nothing.
        e.w.click(QStringLiteral("deleteDialogConfirm"));
        QCOMPARE(fileBytes(LyricsService().filePath(kOtherId)), QStringLiteral("Втора").toUtf8());
        QCOMPARE(fileBytes(LyricsService().filePath(kSongId)), QStringLiteral("Първа").toUtf8());
        QCOMPARE(e.controller()->text(), QStringLiteral("Втора"));
    }

    void aFailedWriteKeepsTheTextAndSaysSo()
    {
        // Nothing is saved beforehand, so the lyrics folder does not exist yet and a plain file
        // can take its place.
        Editor e(std::nullopt);
        QVERIFY(e.ok);
        // A plain file where the lyrics folder should be: nothing can be written.
        QFile blocker(AppPaths::dataDir() + QStringLiteral("/lyrics"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QVERIFY(e.w.click(QStringLiteral("lyricsBottomEdit")));
        e.type(QStringLiteral("Amen"));
        QVERIFY(e.w.click(QStringLiteral("lyricsSave")));
        // After a failed save the editor stays in edit mode with Save enabled, so the user loses
        // no text and can try again.
        QVERIFY(e.controller()->editing());
        QVERIFY(e.saveEnabled());
        QCOMPARE(e.controller()->text(), QStringLiteral("Amen"));
        QVERIFY(e.w.shows(QStringLiteral("lyricsError")));
        QVERIFY(!e.w.text(QStringLiteral("lyricsError")).isEmpty());
    }

    void searchAddress_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QByteArray>("encoded");
        // Each space becomes %20 and each Cyrillic letter two UTF-8 bytes, for example "В" becomes
        // %D0%92.
        QTest::newRow("Cyrillic and spaces")
            << QStringLiteral("Велик си Ти")
            << QByteArray(
                   "%D0%92%D0%B5%D0%BB%D0%B8%D0%BA%20%D1%81%D0%B8%20%D0%A2%D0%B8%20%D1%82%D0%B5%D0%BA%D1%81%D1%82"
                   "%20%D0%BD%D0%B0%20%D0%BF%D0%B5%D1%81%D0%B5%D0%BD%D1%82%D0%B0");
        // Left as they are, & would start another parameter and # a fragment, cutting the title
        // short. They become %26 and %23, just as = becomes %3D and + becomes %2B.
        QTest::newRow("query characters stay inside q")
            << QStringLiteral("A&B=C+D#1")
            << QByteArray("A%26B%3DC%2BD%231%20%D1%82%D0%B5%D0%BA%D1%81%D1%82%20%D0%BD%D0%B0"
                          "%20%D0%BF%D0%B5%D1%81%D0%B5%D0%BD%D1%82%D0%B0");
    }
    void searchAddress()
    {
        QFETCH(QString, title);
        QFETCH(QByteArray, encoded);
        const QUrl url = LyricsEditorController::searchUrl(title);
        QVERIFY(url.isValid());
        // Checks the bytes sent, and that q is the last parameter with nothing after the search
        // words. The compare below then decodes q again to show that the title survives the round
        // trip.
        QVERIFY(url.toEncoded().endsWith(QByteArray("q=") + encoded));
        QCOMPARE(QUrlQuery(url).queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded),
                 title + QStringLiteral(" текст на песента"));
    }

    void findOnlineOpensTheBrowser()
    {
        Editor e(std::nullopt);
        QVERIFY(e.ok);
        AddressCatcher catcher;
        // The scheme is taken from a sample address, so the handler below catches whatever scheme
        // searchUrl uses.
        const QString scheme = LyricsEditorController::searchUrl(QStringLiteral("x")).scheme();
        QDesktopServices::setUrlHandler(scheme, &catcher, "open");
        QVERIFY(e.w.click(QStringLiteral("lyricsFindOnline")));
        // Removed before the compare, because a failed compare returns at once, while the handler
        // is global to the process and catcher lives only in this test.
        QDesktopServices::unsetUrlHandler(scheme);
        // Comparing the whole list also proves that the address was opened exactly once, with the
        // title set in kEditorWindow.
        QCOMPARE(catcher.opened, (QList<QUrl>{LyricsEditorController::searchUrl(QStringLiteral("Велик си Ти"))}));
    }
};

// Runs the private slots, feeding each one from the slot of the same name ending in _data where
// there is one. The .moc include is needed because the Q_OBJECT classes are defined in a source
// file.
QTEST_MAIN(TestLyricsEditor)
#include "test_lyrics_editor.moc"
