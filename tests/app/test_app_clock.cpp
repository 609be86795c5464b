// The time the window shows for the item it names (appState.clock), on
// libmpv, around an open: from the moment an item is asked for until libmpv
// reports the newly opened file's own position, the window shows that
// item's start, never the place the engine held before (the item before's,
// or the same item's old place), and never the file's 00:00 before it was
// moved to the second it is to start at.

#include "app_fixture.h"
#include "settings/settings_keys.h"
#include "state/player_clock.h"
#include "wait.h"

using namespace lumora;
using lumora::test::AppFixture;
using lumora::test::AppSetup;
using lumora::test::localChapter;
using lumora::test::wait;

namespace {

ChapterList chapters()
{
    ChapterList out;
    for (int i = 0; i < 3; ++i)
        out << localChapter(i, QStringLiteral("Битие"), QStringLiteral("tone_20s.mp3"));
    return out;
}

// An entry of the history for the item, as the history dialog hands it over.
BibleChapter historyEntry(const BibleChapter &item)
{
    return BibleChapter(QStringLiteral("history"), QString(), item.folderName(), item.displayName(),
                        item.bookNameFormatted(), QString());
}

// Every value the clock shows, with the item the window names then.
struct Shown
{
    qint64 position;
    bool live;
    QString named;
    int load; // the handler's newest load then
    QString loading; // the item that load is for
};

struct ClockLog
{
    explicit ClockLog(AppFixture &fx)
    {
        const PlayerClock *clock = fx.state->clock();
        const auto note = [this, &fx, clock] {
            entries.append({clock->position(), clock->live(), fx.playback().currentChapterValue().id(),
                            fx.handler().generation(), fx.handler().currentItemId()});
        };
        QObject::connect(clock, &PlayerClock::positionChanged, fx.state.get(), note);
        QObject::connect(clock, &PlayerClock::liveChanged, fx.state.get(), note);
        QObject::connect(&fx.playback(), &PlaybackController::currentChanged, fx.state.get(), note);
    }
    QList<Shown> entries;
};

QString describe(const QList<Shown> &entries)
{
    QStringList out;
    for (const Shown &s : entries)
        out << QStringLiteral("%1 %2 %3 (load %4)")
                   .arg(s.named)
                   .arg(s.position)
                   .arg(s.live ? QStringLiteral("live") : QStringLiteral("start"))
                   .arg(s.load);
    return out.join(QStringLiteral("; "));
}

} // namespace

class TestAppClock : public QObject
{
    Q_OBJECT

private slots:
    // Chapter 1 (20 s) stands paused at 00:12. The user asks for an item,
    // which opens and plays from its start.
    void theStartIsShownUntilTheNewFileReports_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<int>("target");
        QTest::addColumn<qint64>("startMs");
        QTest::newRow("a pick of another chapter") << "pick" << 1 << qint64(0);
        QTest::newRow("a favourite of another chapter at 00:05") << "favourite" << 1 << qint64(5000);
        QTest::newRow("next") << "next" << 1 << qint64(0);
        QTest::newRow("the history of the same chapter at 00:00") << "history" << 0 << qint64(0);
        QTest::newRow("the history of the same chapter at 00:03") << "history" << 0 << qint64(3000);
    }

    void theStartIsShownUntilTheNewFileReports()
    {
        QFETCH(QString, way);
        QFETCH(int, target);
        QFETCH(qint64, startMs);
        AppSetup setup;
        setup.bible = chapters();
        setup.realEngines = true;
        AppFixture fx(setup);
        QVERIFY(fx.start());
        QVERIFY(fx.settle());
        wait(fx.playback().selectChapter(0, PlaybackSource::bible));
        QTRY_VERIFY(fx.handler().engine()->playing());
        fx.playback().pause();
        QTRY_VERIFY(!fx.handler().engine()->playing());
        fx.playback().seekTo(12000);
        const PlayerClock &clock = *fx.state->clock();
        // libmpv may report a little before the second asked (11.857 s for
        // 12 s under the sanitizers): about 00:12 is the place before.
        QTRY_VERIFY(clock.live() && clock.position() > 11000 && clock.position() < 13000);

        ClockLog log(fx);
        const int loadsBefore = fx.handler().generation();
        const BibleChapter item = fx.lists().bible().at(target);
        if (way == QLatin1String("favourite"))
            fx.playback().playFavorite(item, double(startMs) / 1000.0);
        else if (way == QLatin1String("history"))
            fx.playback().playFromHistory(historyEntry(item), double(startMs) / 1000.0);
        else if (way == QLatin1String("next"))
            fx.playback().skipNext();
        else
            fx.playback().select(target, Source::Bible);
        QTRY_VERIFY_WITH_TIMEOUT(
            fx.handler().engine()->playing() && clock.live() && fx.handler().engine()->position() > startMs, 10000);

        // From the start of its load on (what comes before is within the
        // press, and never drawn): until the new file reports, its start; then its own
        // time, from about that start.
        bool sawLive = false;
        for (const Shown &shown : std::as_const(log.entries)) {
            if (shown.named != item.id() || shown.load == loadsBefore || shown.loading != item.id() || sawLive)
                continue;
            if (!shown.live) {
                QVERIFY2(shown.position == startMs, qPrintable(describe(log.entries)));
                continue;
            }
            sawLive = true;
            // About the start: libmpv may begin an MP3 a little before the
            // second asked (2.816 s for 3 s on a loaded machine), never at
            // the item before's second or at 0 for a later start.
            QVERIFY2(shown.position >= startMs - 1000 && shown.position < startMs + 1500,
                     qPrintable(describe(log.entries)));
        }
        QVERIFY2(sawLive, qPrintable(describe(log.entries)));
    }
};

QTEST_MAIN(TestAppClock)
#include "test_app_clock.moc"
