// The player as the desktop's media session, on a private session bus, seen
// and driven by playerctl (the desktop's own client) and by plain D-Bus calls:
// what plays and how it is described, the transport, the loop modes as
// LoopStatus and Shuffle, the speed as Rate, the change signals, raising the
// window, and a second instance. The window's state runs on test engines.

#include "app_fixture.h"
#include "features/desktop/mpris_service.h"
#include "private_bus.h"
#include "state/playback_controller.h"
#include "state/window_state.h"
#include "wait.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QGuiApplication>
#include <QProcess>
#include <QWindow>

using namespace lumora;
using namespace lumora::test;

namespace {

// A test here builds a Rig, which publishes an MprisService over a window state, makes something
// play, and then acts from the bus side. Questions and commands go out through playerctl or the
// D-Bus helpers below, and the answers are checked against the playback controller, the handler
// and the test engine. BusListener gathers the signals going the other way. The service answers
// from this thread's event loop, so waiting has to keep that loop running. Engine times are in
// milliseconds and bus times in microseconds, so expected values differ by a factor of 1000.
const QString kPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");

// Runs playerctl against this player while the event loop answers it.
QString playerctl(const QStringList &args)
{
    // The two failure texts below are returned like ordinary output, so a QCOMPARE that fails on
    // them shows the reason instead of an empty string.
    QProcess run;
    run.start(QStringLiteral("playerctl"), QStringList{QStringLiteral("--player=lumora")} + args);
    if (!run.waitForStarted(10000))
        return QStringLiteral("(playerctl did not start)");
    // QProcess::waitForFinished would block the thread that has to answer playerctl's D-Bus calls.
    // qWaitFor spins the event loop while it polls the process.
    if (!QTest::qWaitFor([&run] { return run.state() == QProcess::NotRunning; }, 20000))
        return QStringLiteral("(playerctl did not finish)");
    // Standard output alone is returned, without its closing newline. The exit code is not looked
    // at, so a refused command shows in the state checked afterwards.
    return QString::fromUtf8(run.readAllStandardOutput()).trimmed();
}

// Reads one Player property through the standard Get call. A failed call gives an invalid
// QVariant, which toBool() and toLongLong() turn into false and 0.
QVariant playerProperty(const QString &name)
{
    QDBusInterface props(MprisService::kServiceName, kPath, QStringLiteral("org.freedesktop.DBus.Properties"));
    const QDBusReply<QDBusVariant> reply = props.call(QStringLiteral("Get"), kPlayer, name);
    // Get answers with a D-Bus variant, so the value is wrapped once more than an ordinary reply,
    // and variant() takes that layer off.
    return reply.isValid() ? reply.value().variant() : QVariant();
}

// A map inside a variant arrives still marshalled, as a QDBusArgument. qdbus_cast unpacks it,
// where toMap() would give an empty map.
QVariantMap metadataSeen() { return qdbus_cast<QVariantMap>(playerProperty(QStringLiteral("Metadata"))); }

// Calls a Player method and blocks until it is answered. The arguments must have the exact D-Bus
// types of the method: a plain int would go out as a 32-bit number where Seek takes a 64-bit one,
// hence the qlonglong casts at the callers.
QDBusMessage callPlayer(const QString &method, const QVariantList &arguments)
{
    QDBusInterface player(MprisService::kServiceName, kPath, kPlayer);
    return player.callWithArgumentList(QDBus::Block, method, arguments);
}

// Set takes its value as a D-Bus variant, so it is wrapped in a QDBusVariant first and then in the
// QVariant that call() needs. The result is true for a normal reply and false for an error,
// including a refused write.
bool setPlayerProperty(const QString &name, const QVariant &value)
{
    QDBusInterface props(MprisService::kServiceName, kPath, QStringLiteral("org.freedesktop.DBus.Properties"));
    return props.call(QStringLiteral("Set"), kPlayer, name, QVariant::fromValue(QDBusVariant(value))).type()
           == QDBusMessage::ReplyMessage;
}

// The current track id as playerctl prints it (an object path, quoted).
QString trackIdSeen()
{
    // With the quotes on, the id would not be a valid object path for SetPosition. For example
    // '/a/1' has 6 characters, and mid(1, 4) leaves /a/1. The size check keeps a lone quote, which
    // both starts and ends with one, from being cut.
    QString id = playerctl({QStringLiteral("metadata"), QStringLiteral("mpris:trackid")});
    if (id.size() > 1 && id.startsWith(QLatin1Char('\'')) && id.endsWith(QLatin1Char('\'')))
        id = id.mid(1, id.size() - 2);
    return id;
}

// Builds a two-word playerctl command for a QStringList data column. The words are plain ASCII, so
// Latin-1 is enough.
QStringList args(const char *a, const char *b) { return {QString::fromLatin1(a), QString::fromLatin1(b)}; }

// One complete player for one test: the application state, a window that is not shown yet, and the
// service joining them to the bus. The service is published on construction, before playing()
// starts the session, so a Rig that is not told to play is a player with nothing current.
struct Rig
{
    // Three chapters and two songs are enough for the tests that step to a neighbour: from chapter
    // index 1 there is one on both sides, and from song index 0 there is a next one.
    explicit Rig(const AppSetup &setup = {localChapters(3), localSongs(2), {}, false, false})
        : app(setup)
    {
    }

    // Starts the session and plays the item, as a tap in the library would.
    bool playing(int index, PlaybackSource source)
    {
        // Failures come back as false instead of being asserted here, because a QVERIFY in a
        // helper would leave the helper alone and let the test run on.
        if (!app.start() || !app.settle())
            return false;
        wait(app.playback().selectChapter(index, source));
        // The selection having finished does not by itself mean that sound has started, so the
        // playing state is waited for separately.
        return QTest::qWaitFor([this] { return app.playback().isPlaying(); }, 10000);
    }

    // The order of these members matters. The service is built from the state and the window, so
    // it comes last, and being last it is destroyed first, while both still exist.
    AppFixture app;
    QWindow window;
    // A test with several rows builds a new Rig for each one and expects the plain service name
    // again, so the name has to be free once the previous Rig is gone.
    MprisService mpris{*app.state, &window, QDBusConnection::sessionBus()};
};

} // namespace

// Records what the player announces on the bus.
class BusListener : public QObject
{
    Q_OBJECT

public:
    // The subscriptions start here, and signals sent earlier are lost. Tests therefore create the
    // listener just before the step whose announcements they check.
    BusListener()
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        // The empty service name accepts a signal from whichever sender, so path and interface are
        // what select the player's signals.
        bus.connect(QString(), kPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                    QStringLiteral("PropertiesChanged"), this, SLOT(onChanged(QString, QVariantMap, QStringList)));
        // Seeked carries a 64-bit position, and the slot's parameter has to match that type for
        // the connection to be made.
        bus.connect(QString(), kPath, kPlayer, QStringLiteral("Seeked"), this, SLOT(onSeeked(qlonglong)));
    }
    // One map for each signal, oldest first. A map holds just the properties that signal carried,
    // not the player's whole state.
    QList<QVariantMap> changes;
    // Positions in microseconds, as they came over the bus.
    QList<qlonglong> seeks;

    // Searches from the newest signal back to the first that names the property, since later
    // signals may be about something else. After {PlaybackStatus: Playing} and then {Metadata:
    // ...}, asking for PlaybackStatus still gives Playing. A property not announced gives an
    // invalid QVariant.
    QVariant lastChangeOf(const QString &name) const
    {
        for (auto it = changes.crbegin(); it != changes.crend(); ++it)
            if (it->contains(name))
                return it->value(name);
        return {};
    }

public slots:
    // The list of invalidated names is dropped, so a property announced without its new value
    // leaves no trace in changes.
    void onChanged(const QString &, const QVariantMap &values, const QStringList &) { changes.append(values); }
    void onSeeked(qlonglong position) { seeks.append(position); }
};

class TestMpris : public QObject
{
    Q_OBJECT

private slots:
    // When initTestCase fails, Qt Test skips the test functions, so a missing bus gives one clear
    // failure instead of a long row of timeouts.
    void initTestCase() { QVERIFY(QDBusConnection::sessionBus().isConnected()); }

    void describesWhatPlays_data()
    {
        // The enum travels as an int, so the column needs no metatype of its own, and the test
        // casts it back.
        QTest::addColumn<int>("source");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("described");
        // The expected text is title, album and artist in the order of the format string used
        // below. Indexes count from 0 and the titles from 1, so index 1 is "Битие 2".
        QTest::newRow("a Bible chapter") << int(PlaybackSource::bible) << 1
                                         << QStringLiteral("Битие 2|Битие|Аудио Библия");
        QTest::newRow("a worship song") << int(PlaybackSource::worship) << 0 << QStringLiteral("Песен 1|Нови|Хваление");
    }

    void describesWhatPlays()
    {
        QFETCH(int, source);
        QFETCH(int, index);
        QFETCH(QString, described);
        Rig rig;
        QCOMPARE(rig.mpris.serviceName(), MprisService::kServiceName);
        QVERIFY(rig.playing(index, PlaybackSource(source)));
        // 83000 ms is 83 s, which must come out as an mpris:length of 83000000 µs.
        rig.app.mainEngine->reportDuration(83000);

        QCOMPARE(playerctl({QStringLiteral("status")}), QStringLiteral("Playing"));
        // One format string fetches the three fields in a single run, so they describe the same
        // moment.
        QCOMPARE(playerctl({QStringLiteral("metadata"), QStringLiteral("--format"),
                            QStringLiteral("{{xesam:title}}|{{xesam:album}}|{{xesam:artist}}")}),
                 described);
        QCOMPARE(playerctl({QStringLiteral("metadata"), QStringLiteral("mpris:length")}), QStringLiteral("83000000"));
        // The background picture is the art, as a file the shell can read.
        const QUrl art(playerctl({QStringLiteral("metadata"), QStringLiteral("mpris:artUrl")}));
        QVERIFY2(art.isLocalFile() && QFileInfo::exists(art.toLocalFile()), qPrintable(art.toString()));
        QCOMPARE(art, rig.app.view().backgroundUrl());

        // One item, one id, whenever asked; another item, another id.
        const QString id = trackIdSeen();
        QVERIFY2(id.startsWith(QStringLiteral("/bg/velmar/lumora/item/")), qPrintable(id));
        QCOMPARE(trackIdSeen(), id);
        // Going to the neighbour and back must bring the first id back. An id taken from a running
        // count would pass the first check and fail the last.
        wait(rig.app.playback().selectChapter(index + 1, PlaybackSource(source)));
        QTRY_VERIFY(trackIdSeen() != id);
        wait(rig.app.playback().selectChapter(index, PlaybackSource(source)));
        QTRY_COMPARE(trackIdSeen(), id);
    }

    // A pick that does not sound yet (its link or its open still to come,
    // or a link that never came) is not given the length, the position or
    // the seeks of the item the engine still holds.
    void aPickNotSoundingYetIsNotTimedByTheItemBefore_data()
    {
        QTest::addColumn<QString>("pick");
        QTest::newRow("waits for its link") << QStringLiteral("link");
        QTest::newRow("waits for its open") << QStringLiteral("open");
        QTest::newRow("its link never came") << QStringLiteral("no link");
    }

    void aPickNotSoundingYetIsNotTimedByTheItemBefore()
    {
        QFETCH(QString, pick);
        AppSetup setup;
        // The first chapter is local and can play at once. The second needs a link first, which
        // gives the test a point at which to hold it.
        setup.bible = {localChapter(0), pcloudChapter(1)};
        setup.fakeMedia = true;
        Rig rig(setup);
        QVERIFY(rig.playing(0, PlaybackSource::bible));
        TestEngine &engine = *rig.app.mainEngine;
        // A length of 83 s and a position of 40 s are clearly not 0, so either would be noticed if
        // it leaked into the description of the next pick.
        engine.reportDuration(83000);
        engine.reportPosition(40000);
        QCOMPARE(playerProperty(QStringLiteral("Position")).toLongLong(), 40000000);
        QCOMPARE(metadataSeen().value(QStringLiteral("mpris:length")).toLongLong(), 83000000);

        FakeStreamSource &links = *rig.app.mainMedia;
        // Without this the source has no link to hand out, and the load fails, which is the third
        // row.
        if (pick != QLatin1String("no link"))
            links.anyLink = fixture(QStringLiteral("tone_1s.mp3"));
        // The two holds stop the pick at different stages: before the link is handed over, or with
        // the link known but the engine's open unfinished. In the "no link" row neither is set.
        links.holdLinks = pick == QLatin1String("link");
        engine.holdOpens = pick == QLatin1String("open");
        // The pick is not waited for here. The branches below wait until it has reached exactly
        // the stage that the row is about.
        rig.app.playback().select(1, Source::Bible);
        if (pick == QLatin1String("link"))
            QTRY_VERIFY(links.asked.contains(1001));
        else if (pick == QLatin1String("open"))
            QTRY_COMPARE(engine.pendingOpens(), 1);
        else
            QTRY_VERIFY(rig.app.handler().newestLoadFailed());

        // The title already belongs to the new pick while the engine still holds the old item. An
        // unknown length has to be left out of the map, not given as 0.
        const QVariantMap described = metadataSeen();
        QCOMPARE(described.value(QStringLiteral("xesam:title")).toString(), QStringLiteral("Изход 2"));
        QVERIFY2(!described.contains(QStringLiteral("mpris:length")),
                 qPrintable(described.value(QStringLiteral("mpris:length")).toString()));
        QCOMPARE(playerProperty(QStringLiteral("Position")).toLongLong(), 0);
        QCOMPARE(playerProperty(QStringLiteral("CanSeek")).toBool(), false);
        // SetPosition is sent with the id of the current pick, so it cannot be ignored for naming
        // another track. What is tested is that an item not sounding yet takes neither an absolute
        // nor a relative seek.
        const qsizetype seeks = engine.seeks.size();
        callPlayer(QStringLiteral("SetPosition"),
                   {QVariant::fromValue(QDBusObjectPath(trackIdSeen())), qlonglong(10000000)});
        callPlayer(QStringLiteral("Seek"), {qlonglong(5000000)});
        QCOMPARE(engine.seeks.size(), seeks);
        // In this row nothing is being held, so there is no opening to let through.
        if (pick == QLatin1String("no link"))
            return;

        // Once it is open, its own length is told.
        BusListener heard;
        // Releases whichever stage was held. The listener was made just before, so the CanSeek of
        // true that belonged to the first item is not among what it hears.
        if (pick == QLatin1String("link"))
            links.releaseLinks();
        else
            engine.release();
        QTRY_COMPARE(engine.current(), links.anyLink);
        QTRY_COMPARE(heard.lastChangeOf(QStringLiteral("CanSeek")).toBool(), true);
        // 60 s is the picked item's own length. The 83 s reported for the item before would show
        // here as 83000000.
        QCOMPARE(metadataSeen().value(QStringLiteral("mpris:length")).toLongLong(), 60000000);
        QCOMPARE(playerProperty(QStringLiteral("CanSeek")).toBool(), true);
    }

    // A pick of the other source (here on the real players, whose speed is
    // set asynchronously): the shell names the item sounding, then the item
    // picked, and never another item of the new list in between.
    void aSwitchOfSourceNamesNoOtherItem_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("a pick in the library") << QStringLiteral("pick");
        QTest::newRow("a favourite") << QStringLiteral("favourite");
    }

    void aSwitchOfSourceNamesNoOtherItem()
    {
        QFETCH(QString, how);
        // Three songs matter here: chapter index 2 is playing, and the new list also has an index
        // 2. A service that joined the new list to the old index for a moment would name "Песен
        // 3", which a shorter list could not reveal.
        AppSetup setup{localChapters(3), localSongs(3), {}, true, false};
        Rig rig(setup);
        QVERIFY(rig.playing(2, PlaybackSource::bible));
        QTRY_COMPARE(rig.app.handler().currentItemId(), localChapter(2).id());
        QStringList named;
        // Reads the metadata over the bus at the moment the controller reports a change, which
        // catches values that exist briefly and are not announced. The service is the context
        // object, so the connection ends with it.
        QObject::connect(&rig.app.playback(), &PlaybackController::currentChanged, &rig.mpris, [&rig, &named] {
            named.append(qdbus_cast<QVariantMap>(playerProperty(QStringLiteral("Metadata")))
                             .value(QStringLiteral("xesam:title"))
                             .toString());
        });
        BusListener heard;
        if (how == QLatin1String("pick"))
            wait(rig.app.playback().selectChapter(0, PlaybackSource::worship));
        else
            rig.app.playback().playFavorite(localSong(0), 0);
        QTRY_COMPARE(rig.app.handler().currentItemId(), localSong(0).id());
        QTRY_VERIFY(rig.app.playback().isPlaying());
        // Waiting for the announced title to be the new one makes sure that the signals of the
        // switch have arrived before they are gone through.
        QTRY_COMPARE(qdbus_cast<QVariantMap>(heard.lastChangeOf(QStringLiteral("Metadata")))
                         .value(QStringLiteral("xesam:title"))
                         .toString(),
                     QStringLiteral("Песен 1"));
        // Adds the announced titles to those read during the switch, so both ways a shell could
        // learn of a wrong item are checked together.
        for (const QVariantMap &change : std::as_const(heard.changes)) {
            if (change.contains(QStringLiteral("Metadata")))
                named.append(qdbus_cast<QVariantMap>(change.value(QStringLiteral("Metadata")))
                                 .value(QStringLiteral("xesam:title"))
                                 .toString());
        }
        // Two titles are allowed: the chapter at index 2 that was sounding and the song at index 0
        // that was picked.
        for (const QString &title : std::as_const(named))
            QVERIFY2(title == QStringLiteral("Битие 3") || title == QStringLiteral("Песен 1"), qPrintable(title));
    }

    void nothingCurrentIsStopped()
    {
        // playing() is not called, so no item has been selected when the status is asked for.
        Rig rig;
        QCOMPARE(playerctl({QStringLiteral("status")}), QStringLiteral("Stopped"));
        QCOMPARE(playerProperty(QStringLiteral("CanPlay")).toBool(), false);
        // Nothing to play: the keys do nothing rather than fail.
        playerctl({QStringLiteral("play")});
        QVERIFY(!rig.app.playback().isPlaying());
        // Counts the requests to the engine, which is stricter than the playing state: a play that
        // was asked for and came to nothing would show here too.
        QCOMPARE(rig.app.mainEngine->plays, 0);
    }

    void transportDrivesThePlayer()
    {
        Rig rig;
        // Index 1 of three chapters leaves room for both a next and a previous item.
        QVERIFY(rig.playing(1, PlaybackSource::bible));
        TestEngine &engine = *rig.app.mainEngine;
        // The length and position are reported by hand. A relative jump starts from the last
        // reported position, so the test reports the new one after a seek before asking for the
        // next.
        engine.reportDuration(60000);
        engine.reportPosition(20000);

        playerctl({QStringLiteral("play-pause")});
        QTRY_VERIFY(!rig.app.playback().isPlaying());
        QCOMPARE(playerctl({QStringLiteral("status")}), QStringLiteral("Paused"));
        playerctl({QStringLiteral("play")});
        QTRY_VERIFY(rig.app.playback().isPlaying());

        // A bare number is an absolute position, sent as SetPosition in microseconds and reaching
        // the engine as 30000 ms. A trailing minus makes it a relative Seek.
        playerctl({QStringLiteral("position"), QStringLiteral("30")});
        // last() must not be called on an empty list, and the seek may not have arrived at the
        // first poll, hence the isEmpty() check. Later lines can do without it.
        QTRY_VERIFY(!engine.seeks.isEmpty() && engine.seeks.last() == 30000);
        engine.reportPosition(30000);
        playerctl({QStringLiteral("position"), QStringLiteral("5-")});
        // 30000 - 5000 = 25000.
        QTRY_COMPARE(engine.seeks.last(), qint64(25000));
        engine.reportPosition(25000);
        // Back past the start is the start.
        playerctl({QStringLiteral("position"), QStringLiteral("90-")});
        // 25000 - 90000 would be -65000, which is held at 0.
        QTRY_COMPARE(engine.seeks.last(), qint64(0));

        playerctl({QStringLiteral("next")});
        QTRY_COMPARE(rig.app.playback().currentIndex(), 2);
        QTRY_VERIFY(rig.app.playback().isPlaying());
        // The last item has no next (skips never wrap).
        QTRY_COMPARE(playerProperty(QStringLiteral("CanGoNext")).toBool(), false);
        // A next at the end must leave index 2, so the previous after it lands on 1. Had next
        // wrapped round to 0, previous could not have ended on 1.
        playerctl({QStringLiteral("next")});
        playerctl({QStringLiteral("previous")});
        QTRY_COMPARE(rig.app.playback().currentIndex(), 1);

        playerctl({QStringLiteral("stop")});
        QTRY_VERIFY(!rig.app.playback().isPlaying());
        QCOMPARE(engine.seeks.last(), qint64(0));
    }

    void loopModesAsLoopStatusAndShuffle_data()
    {
        // The number of toggleRepeat() calls from a fresh player, which starts in the mode none.
        QTest::addColumn<int>("steps");
        QTest::addColumn<QString>("loop");
        QTest::addColumn<QString>("shuffle");
        const auto row = [](const char *name, int steps, const char *loop, const char *shuffle) {
            QTest::newRow(name) << steps << QString::fromLatin1(loop) << QString::fromLatin1(shuffle);
        };
        row("none", 0, "None", "Off");
        row("chapter", 1, "Track", "Off");
        // LoopStatus has just three values, so book and all both read as Playlist and cannot be
        // told apart from the bus. Shuffle reads as Playlist too, with the separate flag on.
        row("book", 2, "Playlist", "Off");
        row("all", 3, "Playlist", "Off");
        row("shuffle", 4, "Playlist", "On");
    }

    void loopModesAsLoopStatusAndShuffle()
    {
        QFETCH(int, steps);
        QFETCH(QString, loop);
        QFETCH(QString, shuffle);
        Rig rig;
        BusListener heard;
        for (int i = 0; i < steps; ++i)
            rig.app.playback().toggleRepeat();
        QCOMPARE(playerctl({QStringLiteral("loop")}), loop);
        QCOMPARE(playerctl({QStringLiteral("shuffle")}), shuffle);
        // With no steps nothing changes, so there is no signal to wait for.
        if (steps > 0)
            QTRY_COMPARE(heard.lastChangeOf(QStringLiteral("LoopStatus")).toString(), loop);
    }

    void loopStatusAndShuffleSetTheMode_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<QStringList>("command");
        QTest::addColumn<int>("to");
        const int none = int(PlayerLoopMode::none);
        const int chapter = int(PlayerLoopMode::chapter);
        const int book = int(PlayerLoopMode::book);
        const int all = int(PlayerLoopMode::all);
        const int shuffled = int(PlayerLoopMode::shuffle);
        QTest::newRow("Track") << none << args("loop", "Track") << chapter;
        // Since Playlist stands for two modes, setting it depends on where the player is: from
        // none it picks all, but a player already in book stays there, as its LoopStatus is
        // Playlist already.
        QTest::newRow("Playlist from none") << none << args("loop", "Playlist") << all;
        QTest::newRow("Playlist keeps book") << book << args("loop", "Playlist") << book;
        QTest::newRow("None from shuffle") << shuffled << args("loop", "None") << none;
        QTest::newRow("Shuffle on") << chapter << args("shuffle", "On") << shuffled;
        // Shuffle reads as Playlist, so turning it off goes to all and LoopStatus stays the same.
        // When it is already off, the mode is left alone, so book is not widened to all.
        QTest::newRow("Shuffle off") << shuffled << args("shuffle", "Off") << all;
        QTest::newRow("Shuffle off when off") << book << args("shuffle", "Off") << book;
    }

    void loopStatusAndShuffleSetTheMode()
    {
        QFETCH(int, from);
        QFETCH(QStringList, command);
        QFETCH(int, to);
        Rig rig;
        // toggleRepeat() is the window's own way through the modes, one step at a time, so the
        // starting mode is reached by stepping until it matches.
        while (int(rig.app.playback().loopMode()) != from)
            rig.app.playback().toggleRepeat();
        playerctl(command);
        QTRY_COMPARE(int(rig.app.playback().loopMode()), to);
        // The mode is checked in the handler as well as in the controller, so a bus command that
        // reached one of them and not the other would fail.
        QCOMPARE(int(rig.app.handler().loopMode()), to);
    }

    void rateIsTheSpeedOfThePresentSource()
    {
        Rig rig;
        // A song is playing, so Rate has to act on the worship speed. The Bible speed staying at
        // 1.0 shows that the two are separate.
        QVERIFY(rig.playing(0, PlaybackSource::worship));
        QVERIFY(setPlayerProperty(QStringLiteral("Rate"), 1.5));
        QTRY_COMPARE(rig.app.playback().speedWorship(), 1.5);
        QCOMPARE(rig.app.playback().speedBible(), 1.0);
        QCOMPARE(playerProperty(QStringLiteral("Rate")).toDouble(), 1.5);
        // Beyond what the speed dialog offers is held at its end.
        QVERIFY(setPlayerProperty(QStringLiteral("Rate"), 9.0));
        QTRY_COMPARE(rig.app.playback().speedWorship(), 2.5);
        // A rate of 0 is a pause.
        QVERIFY(setPlayerProperty(QStringLiteral("Rate"), 0.0));
        QTRY_VERIFY(!rig.app.playback().isPlaying());
        // The pause leaves the stored speed alone. A 0 written there, or one held at the lower end
        // of the range, would fail here.
        QCOMPARE(rig.app.playback().speedWorship(), 2.5);
    }

    void changesAndJumpsAreAnnounced()
    {
        Rig rig;
        // Made before playback starts, so that the first change to Playing is heard.
        BusListener heard;
        QVERIFY(rig.playing(0, PlaybackSource::bible));
        QTRY_COMPARE(heard.lastChangeOf(QStringLiteral("PlaybackStatus")).toString(), QStringLiteral("Playing"));
        rig.app.playback().pause();
        QTRY_COMPARE(heard.lastChangeOf(QStringLiteral("PlaybackStatus")).toString(), QStringLiteral("Paused"));

        TestEngine &engine = *rig.app.mainEngine;
        engine.reportDuration(60000);
        QTRY_VERIFY(heard.lastChangeOf(QStringLiteral("Metadata")).isValid());
        // A small step to 1000 and a repeat of it are ordinary progress, while going on to 41000
        // is a jump of 40 s. The whole list is compared, so a Seeked for either of the first two
        // reports would fail the test.
        engine.reportPosition(1000);
        engine.reportPosition(1000);
        engine.reportPosition(41000); // a seek from the window
        QTRY_COMPARE(heard.seeks, (QList<qlonglong>{41000000}));
        // The position itself is never announced as a change.
        for (const QVariantMap &change : heard.changes)
            QVERIFY(!change.contains(QStringLiteral("Position")));
    }

    void raiseShowsTheWindow()
    {
        Rig rig;
        QVERIFY(!rig.window.isVisible());
        // Raise and the identity belong to the root interface, which is served on the same object
        // path as the Player one.
        QDBusInterface root(MprisService::kServiceName, kPath, QStringLiteral("org.mpris.MediaPlayer2"));
        QCOMPARE(root.property("CanRaise").toBool(), true);
        QCOMPARE(root.property("DesktopEntry").toString(), QStringLiteral("bg.velmar.lumora"));
        QCOMPARE(root.property("Identity").toString(), QStringLiteral("Lumora"));
        root.call(QStringLiteral("Raise"));
        QTRY_VERIFY(rig.window.isVisible());
    }

    void secondInstanceTakesANameOfItsOwn()
    {
        Rig rig;
        // A named connection is a second client of the bus. Through sessionBus() the second
        // service would share the connection that already owns the plain name, and there would be
        // no contest for it.
        QDBusConnection other = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("second"));
        {
            // This block ends the second service before its connection is closed below. It has no
            // window to raise, so it is given a null one.
            MprisService second(*rig.app.state, nullptr, other);
            // The name already taken gets a suffix with the process id. Both services run in this
            // process, so the expected id is the test's own.
            QCOMPARE(second.serviceName(), MprisService::kServiceName + QStringLiteral(".instance")
                                               + QString::number(QCoreApplication::applicationPid()));
            QCOMPARE(rig.mpris.serviceName(), MprisService::kServiceName);
        }
        QDBusConnection::disconnectFromBus(QStringLiteral("second"));
    }
};

// Rig holds a QWindow, which needs a QGuiApplication; a core application would not do.
LUMORA_TEST_MAIN_ON_PRIVATE_BUS(TestMpris, QGuiApplication)
#include "test_mpris.moc"
