#include "app_fixture.h"

#include "features/lyrics/lyrics_editor_controller.h"
#include "services/lyrics_service.h"

#include <memory>

using namespace lumora;

namespace {

const QString kSong = QStringLiteral("12345678_0007");
const QString kSaved = QStringLiteral("Свят");
const QString kTyped = QStringLiteral("Свят amen");

// How the song's lyrics file changes while an edit of it waits.
enum class Change { OtherEditorSaves, OtherEditorDeletes, ServiceSaves, ServiceSavesTheSameText, ServiceDeletes };

} // namespace

Q_DECLARE_METATYPE(Change)

// Lyrics typed and left unsaved when their editor goes away: kept by the
// window's state for the next editor of the song, as long as the file they
// were typed over is still there unchanged.
class TestLyricsDrafts : public QObject
{
    Q_OBJECT

    // An editor of the song over a window state, as the screens make one.
    static std::unique_ptr<LyricsEditorController> editor(LumoraAppState *state, const QString &song = kSong)
    {
        auto e = std::make_unique<LyricsEditorController>();
        e->setAppState(state);
        e->setSongId(song);
        return e;
    }

    // An editor whose user typed `text` and that went away unsaved.
    static void leaveTyped(LumoraAppState *state, const QString &text = kTyped)
    {
        const std::unique_ptr<LyricsEditorController> e = editor(state);
        e->startEdit();
        e->edit(text);
        QVERIFY(e->changed());
    }

    // In edit mode with the text, still unsaved.
    static bool showsEdit(const LyricsEditorController &e, const QString &text)
    {
        return !e.loading() && e.editing() && e.changed() && e.text() == text;
    }
    // In view mode with the text, no edit pending.
    static bool showsSaved(const LyricsEditorController &e, const QString &text)
    {
        return !e.loading() && !e.editing() && !e.changed() && e.text() == text;
    }

private slots:
    void anEditLeftUnsavedComesBackOnce()
    {
        test::AppFixture app;
        LyricsService().save(kSong, kSaved);
        leaveTyped(app.state.get());

        // The screen comes back: the state may come after the song is set.
        auto back = std::make_unique<LyricsEditorController>();
        back->setSongId(kSong);
        QVERIFY(showsSaved(*back, kSaved));
        back->setAppState(app.state.get());
        QVERIFY(showsEdit(*back, kTyped));
        QCOMPARE(LyricsService().load(kSong), std::optional<QString>(kSaved));

        // Discarded now: nothing is kept.
        back->cancelEdit();
        back.reset();
        QVERIFY(showsSaved(*editor(app.state.get()), kSaved));
    }

    void anEditWithoutAWindowStateIsNotKept()
    {
        test::AppFixture app;
        LyricsService().save(kSong, kSaved);
        leaveTyped(nullptr);
        QVERIFY(showsSaved(*editor(app.state.get()), kSaved));
    }

    // The file the edit was typed over is written or deleted while the edit
    // waits: the next editor shows the file, and the edit never comes back.
    void aChangeOfTheFileDropsTheKeptEdit_data()
    {
        QTest::addColumn<Change>("change");
        QTest::addColumn<std::optional<QString>>("file");
        const auto text = [](const QString &t) { return std::optional<QString>(t); };
        QTest::newRow("another editor saves") << Change::OtherEditorSaves << text(QStringLiteral("Свят, свят"));
        QTest::newRow("another editor deletes") << Change::OtherEditorDeletes << std::optional<QString>();
        QTest::newRow("the service saves") << Change::ServiceSaves << text(QStringLiteral("Свят, свят"));
        QTest::newRow("the service saves the same text") << Change::ServiceSavesTheSameText << text(kSaved);
        QTest::newRow("the service deletes") << Change::ServiceDeletes << std::optional<QString>();
    }
    void aChangeOfTheFileDropsTheKeptEdit()
    {
        QFETCH(Change, change);
        QFETCH(std::optional<QString>, file);
        test::AppFixture app;
        LyricsService().save(kSong, kSaved);
        // Open since before the edit was left, as the projection's page can be.
        const std::unique_ptr<LyricsEditorController> other = editor(app.state.get());
        leaveTyped(app.state.get());

        switch (change) {
        case Change::OtherEditorSaves:
            other->startEdit();
            other->edit(*file);
            QVERIFY(other->save());
            break;
        case Change::OtherEditorDeletes:
            other->startEdit();
            QVERIFY(other->remove());
            break;
        case Change::ServiceSaves:
        case Change::ServiceSavesTheSameText: LyricsService().save(kSong, *file); break;
        case Change::ServiceDeletes: LyricsService().remove(kSong); break;
        }
        QCOMPARE(LyricsService().load(kSong), file);

        QVERIFY(showsSaved(*editor(app.state.get()), file.value_or(QString())));
    }

    // Saved by another editor while this one was still being typed in: the
    // edit, typed over older lyrics, does not come back over the newer ones.
    void anEditTypedOverOlderLyricsIsNotKept()
    {
        test::AppFixture app;
        LyricsService().save(kSong, kSaved);
        auto typing = editor(app.state.get());
        typing->startEdit();
        typing->edit(kTyped);
        const std::unique_ptr<LyricsEditorController> other = editor(app.state.get());
        other->startEdit();
        other->edit(QStringLiteral("Свят, свят"));
        QVERIFY(other->save());
        typing.reset();
        QVERIFY(showsSaved(*editor(app.state.get()), QStringLiteral("Свят, свят")));
    }

    // Two window states in one process: each keeps its own edits.
    void aSecondWindowStateDoesNotSeeTheFirstOnesEdit()
    {
        test::AppFixture first;
        test::AppFixture second;
        LyricsService().save(kSong, kSaved);
        leaveTyped(first.state.get());
        QVERIFY(showsSaved(*editor(second.state.get()), kSaved));
        QVERIFY(showsEdit(*editor(first.state.get()), kTyped));
    }
};

QTEST_GUILESS_MAIN(TestLyricsDrafts)
#include "test_lyrics_drafts.moc"
