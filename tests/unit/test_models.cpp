/*
 * Round-trips chapters through maps and JSON, checks identity, enum names and loop order, and pins
 * the size limits behind the device type. The larger cases are table driven: a slot ending in
 * _data fills rows, and Qt Test runs the slot of the same name once per row, where QFETCH reads
 * the columns by name and type. The device tests share static state in DeviceInfo, so they install
 * a channel with init, ask their questions, then call reset.
 */
#include "models/bible_chapter.h"
#include "models/enums.h"
#include "platform/device_type.h"

#include <QSet>
#include <QTest>

using namespace lumora;

class TestModels : public QObject
{
    Q_OBJECT

private slots:
    void mapRoundTrip()
    {
        // The file id needs more than 32 bits, so a narrowing anywhere on the way through the map
        // would change it and fail the comparison below.
        const BibleChapter c(QStringLiteral("id-1"), QStringLiteral("0001"), QStringLiteral("Битие"),
                             QStringLiteral("Битие 01"), QStringLiteral("Битие"), QStringLiteral("01"),
                             QStringLiteral("/music/a.mp3"), 123456789012LL);
        const QVariantMap map = c.toMap();
        // Six text fields plus audioUriStr and pCloudFileId. A field added to the map without a
        // matching change here fails at this count.
        QCOMPARE(map.keys().size(), 8);
        const BibleChapter back = BibleChapter::fromMap(map);
        QCOMPARE(back.id(), c.id());
        QCOMPARE(back.serialNumber(), c.serialNumber());
        QCOMPARE(back.folderName(), c.folderName());
        QCOMPARE(back.displayName(), c.displayName());
        QCOMPARE(back.bookNameFormatted(), c.bookNameFormatted());
        QCOMPARE(back.chapterNumberFormatted(), c.chapterNumberFormatted());
        QCOMPARE(back.audioUriStr(), c.audioUriStr());
        QCOMPARE(back.pCloudFileId(), 123456789012LL);
        // Nothing stores this flag in the map: it follows from the audio path being present.
        QVERIFY(back.isLocal());
    }

    void jsonKeepsStoredKeyOrder()
    {
        const BibleChapter c(QStringLiteral("x\"y"), QStringLiteral("1"), QStringLiteral("f"), QStringLiteral("d"),
                             QStringLiteral("b"), QStringLiteral("c"));
        const QByteArray json = c.toJson();
        // Compared as text because the key order is part of the check, and a parsed JSON object
        // would lose it. The quote inside the id must come out escaped.
        QVERIFY(json.startsWith("{\"id\":\"x\\\"y\",\"serialNumber\""));
        // The six-argument constructor leaves both optional fields at their defaults, an empty
        // path and -1, and JSON still writes them out.
        QVERIFY(json.endsWith("\"audioUriStr\":\"\",\"pCloudFileId\":-1}"));
    }

    void fromMapOptionalFields_data()
    {
        // These two columns are QVariant so that a row can hold text, a number, a null or nothing
        // at all.
        QTest::addColumn<QVariant>("uri");
        QTest::addColumn<QVariant>("fileId");
        QTest::addColumn<bool>("isLocal");
        QTest::addColumn<qint64>("expectedId");
        // An invalid QVariant() means the key is left out of the map. QVariant(QString()) is
        // valid, so here the path is present but empty, which still does not count as local.
        QTest::newRow("empty uri, id missing") << QVariant(QString()) << QVariant() << false << qint64(-1);
        // A QVariant holding nullptr is valid, so the key goes in with a null value and must read
        // as -1, just like a missing one.
        QTest::newRow("null id") << QVariant() << QVariant::fromValue(nullptr) << false << qint64(-1);
        // 42.9 gives 42: the fraction is dropped, not rounded up to 43.
        QTest::newRow("id as real truncates")
            << QVariant(QStringLiteral("/a.mp3")) << QVariant(42.9) << true << qint64(42);
        QTest::newRow("id as integer") << QVariant() << QVariant(qint64(7)) << false << qint64(7);
    }

    void fromMapOptionalFields()
    {
        QFETCH(QVariant, uri);
        QFETCH(QVariant, fileId);
        QFETCH(bool, isLocal);
        QFETCH(qint64, expectedId);
        QVariantMap map = BibleChapter(QStringLiteral("i"), QStringLiteral("s"), QStringLiteral("f"),
                                       QStringLiteral("d"), QStringLiteral("b"), QStringLiteral("c"))
                              .toMap();
        // Both keys go first, since toMap writes them even at their defaults. What the map holds
        // afterwards depends on the row alone.
        map.remove(QStringLiteral("audioUriStr"));
        map.remove(QStringLiteral("pCloudFileId"));
        if (uri.isValid())
            map.insert(QStringLiteral("audioUriStr"), uri);
        if (fileId.isValid())
            map.insert(QStringLiteral("pCloudFileId"), fileId);
        const BibleChapter c = BibleChapter::fromMap(map);
        QCOMPARE(c.isLocal(), isLocal);
        QCOMPARE(c.pCloudFileId(), expectedId);
    }

    void fromMapRequiredKeys_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("removeIt");
        // Two rows per key, one with the key absent and one with a value of the wrong type, so
        // twelve rows in all.
        for (const char *k :
             {"id", "serialNumber", "folderName", "displayName", "bookNameFormatted", "chapterNumberFormatted"}) {
            QTest::newRow((QByteArray(k) + " missing").constData()) << QString::fromLatin1(k) << true;
            QTest::newRow((QByteArray(k) + " not text").constData()) << QString::fromLatin1(k) << false;
        }
    }

    void fromMapRequiredKeys()
    {
        QFETCH(QString, key);
        QFETCH(bool, removeIt);
        QVariantMap map = BibleChapter(QStringLiteral("i"), QStringLiteral("s"), QStringLiteral("f"),
                                       QStringLiteral("d"), QStringLiteral("b"), QStringLiteral("c"))
                              .toMap();
        // The other branch stores the number 12 under a key that must hold text. It has to be
        // refused, not turned into "12".
        if (removeIt)
            map.remove(key);
        else
            map.insert(key, 12);
        QVERIFY_THROWS_EXCEPTION(ChapterFormatError, BibleChapter::fromMap(map));
    }

    void chapterNumberDisplay_data()
    {
        QTest::addColumn<QString>("formatted");
        QTest::addColumn<QString>("shown");
        // Leading zeros go only when the whole text is a number: "007" shows as "7", while "12a"
        // and a song title stay as they are.
        QTest::newRow("007") << QStringLiteral("007") << QStringLiteral("7");
        QTest::newRow("01") << QStringLiteral("01") << QStringLiteral("1");
        QTest::newRow("150") << QStringLiteral("150") << QStringLiteral("150");
        QTest::newRow("song title") << QStringLiteral("Велик си Ти") << QStringLiteral("Велик си Ти");
        QTest::newRow("number and text") << QStringLiteral("12a") << QStringLiteral("12a");
    }

    void chapterNumberDisplay()
    {
        QFETCH(QString, formatted);
        QFETCH(QString, shown);
        const BibleChapter c(QStringLiteral("i"), {}, {}, {}, {}, formatted);
        QCOMPARE(c.chapterNumberDisplay(), shown);
    }

    void equalityAndHashFollowId()
    {
        // a and b share an id and differ in the other filled fields, while c repeats a's fields
        // under another id. Comparing anything besides the id would fail one of the two checks
        // below.
        const BibleChapter a(QStringLiteral("same"), QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("Name A"),
                             {}, {});
        const BibleChapter b(QStringLiteral("same"), QStringLiteral("2"), QStringLiteral("B"), QStringLiteral("Name B"),
                             {}, {});
        const BibleChapter c(QStringLiteral("other"), QStringLiteral("1"), QStringLiteral("A"),
                             QStringLiteral("Name A"), {}, {});
        QVERIFY(a == b);
        QVERIFY(a != c);
        // The set needs equal chapters to have equal hashes. a and b collapse into one entry,
        // which leaves two.
        QSet<BibleChapter> set{a, b, c};
        QCOMPARE(set.size(), 2);
        // indexOf searches with ==, so looking for a finds b at position 1.
        QCOMPARE(ChapterList({c, b}).indexOf(a), 1);
    }

    void enumNamesRoundTrip()
    {
        QCOMPARE(playbackSourceName(PlaybackSource::worship), QStringLiteral("worship"));
        QCOMPARE(playbackSourceFromName(QStringLiteral("bible")), PlaybackSource::bible);
        // Names match by exact case, and an unknown or null name gives no value instead of a
        // default mode.
        QVERIFY(!playbackSourceFromName(QStringLiteral("Bible")).has_value());
        QVERIFY(!playbackSourceFromName(QString()).has_value());
        QCOMPARE(loopModeFromName(QStringLiteral("shuffle")), PlayerLoopMode::shuffle);
        QCOMPARE(processingStateName(EngineProcessingState::completed), QStringLiteral("completed"));
        QCOMPARE(deviceTypeName(DeviceType::tablet), QStringLiteral("tablet"));
    }

    void loopModesCycle()
    {
        PlayerLoopMode m = PlayerLoopMode::none;
        QStringList seen;
        // Five modes and six steps: the last one shows that shuffle leads back to none.
        for (int i = 0; i < 6; ++i) {
            seen << loopModeName(m);
            m = nextLoopMode(m);
        }
        QCOMPARE(seen.join(QLatin1Char(',')), QStringLiteral("none,chapter,book,all,shuffle,none"));
    }

    void deviceType_data()
    {
        QTest::addColumn<int>("answer"); // -1 throws, 0 no answer, 1 false, 2 true
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<DeviceType>("expected");
        // The shorter side decides: 720 and up is a tv, 600 to 719 a tablet, anything less a
        // phone. A channel that throws counts as no answer.
        QTest::newRow("no channel, 720 short side") << -1 << QSizeF(1280, 720) << DeviceType::tv;
        QTest::newRow("no answer, 719") << 0 << QSizeF(1280, 719) << DeviceType::tablet;
        // Here the width is the shorter side, so the rule holds in portrait as well as landscape.
        QTest::newRow("no answer, 600") << 0 << QSizeF(600, 900) << DeviceType::tablet;
        QTest::newRow("no answer, 599") << 0 << QSizeF(599, 900) << DeviceType::phone;
        // A false answer does not rule out a tv; it only leaves the decision to the size. A true
        // answer overrides the size.
        QTest::newRow("false keeps size rule") << 1 << QSizeF(1920, 1080) << DeviceType::tv;
        QTest::newRow("false, small") << 1 << QSizeF(400, 800) << DeviceType::phone;
        QTest::newRow("true forces tv") << 2 << QSizeF(400, 800) << DeviceType::tv;
    }

    void deviceType()
    {
        QFETCH(int, answer);
        QFETCH(QSizeF, size);
        QFETCH(DeviceType, expected);
        DeviceInfo::init([answer]() -> std::optional<bool> {
            if (answer == -1)
                throw std::runtime_error("no such channel");
            if (answer == 0)
                return std::nullopt;
            return answer == 2;
        });
        QCOMPARE(DeviceInfo::of(size), expected);
        QCOMPARE(DeviceInfo::isTV(size), expected == DeviceType::tv);
        // The channel is static and would otherwise stay installed for the tests that follow.
        DeviceInfo::reset();
    }

    // The type is worked out from the size given in each call, so a window can leave tv mode
    // again: 800 high is a tv, 700 is not. With a channel that answers true, even 300 by 300 stays
    // a tv.
    void shrinkingBelow720LeavesTv()
    {
        DeviceInfo::init(desktopDeviceChannel(false));
        QVERIFY(DeviceInfo::isTV(QSizeF(1280, 800)));
        QVERIFY(!DeviceInfo::isTV(QSizeF(1280, 700)));
        DeviceInfo::init(desktopDeviceChannel(true));
        QVERIFY(DeviceInfo::isTV(QSizeF(300, 300)));
        DeviceInfo::reset();
    }
};

QTEST_GUILESS_MAIN(TestModels)
#include "test_models.moc"
