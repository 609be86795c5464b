/*
 * Checks SettingsStore through its typed readers and writers and through the bytes of its INI
 * file. The tests create a TestEnv first, then either seed the default file and open a store on
 * it, or write through a store and look at the file or a second store. Two families of readers
 * matter: the read functions return an optional that is empty for absent or unusable values, while
 * the value functions put the default in its place. The helpers below choose the right member from
 * the key's declared type, so one table can mix bools, numbers, texts and lists.
 */
#include "settings/settings_keys.h"
#include "settings/settings_store.h"
#include "test_env.h"

#include <QFile>
#include <QTest>

using namespace lumora;
namespace K = SettingsKeys;

namespace {

// A file that cannot be opened gives empty bytes, the same result as an empty file.
QByteArray fileText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The return type has to stay void, because QVERIFY returns without a value on failure. The file
// is flushed and closed when f goes out of scope, so a store opened after the call finds the whole
// text.
void writeFile(const QString &path, const QByteArray &text)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

// The value of a key read through the typed reader of its own type.
QVariant readTyped(const SettingsStore &s, const QString &key)
{
    // The optional from typeOf is dereferenced unchecked, so this helper and the two below may be
    // given only keys that the store knows.
    switch (*SettingsStore::typeOf(key)) {
    // An empty optional becomes an invalid QVariant. The tests use isValid() to tell an absent
    // value from a stored false, zero or empty list, which a plain default could not show.
    case SettingsStore::Type::Bool: return s.readBool(key) ? QVariant(*s.readBool(key)) : QVariant();
    case SettingsStore::Type::Int: return s.readInt(key) ? QVariant(*s.readInt(key)) : QVariant();
    case SettingsStore::Type::Double: return s.readDouble(key) ? QVariant(*s.readDouble(key)) : QVariant();
    case SettingsStore::Type::String: return s.readString(key) ? QVariant(*s.readString(key)) : QVariant();
    case SettingsStore::Type::StringList: return s.readStringList(key) ? QVariant(*s.readStringList(key)) : QVariant();
    }
    // Each case above returns, so this is reached only for a type outside the five.
    return {};
}

// Counterpart of readTyped that goes through the value functions: for a key with nothing usable
// stored it yields the default instead of an invalid variant.
QVariant valueTyped(const SettingsStore &s, const QString &key)
{
    switch (*SettingsStore::typeOf(key)) {
    case SettingsStore::Type::Bool: return s.boolValue(key);
    case SettingsStore::Type::Int: return s.intValue(key);
    case SettingsStore::Type::Double: return s.doubleValue(key);
    case SettingsStore::Type::String: return s.stringValue(key);
    case SettingsStore::Type::StringList: return s.stringListValue(key);
    }
    return {};
}

// Converts the variant to the key's own type before storing and passes on the store's verdict,
// false meaning that the write was refused. Integers go through toLongLong so that 64-bit ids are
// not cut.
bool writeTyped(SettingsStore &s, const QString &key, const QVariant &v)
{
    switch (*SettingsStore::typeOf(key)) {
    case SettingsStore::Type::Bool: return s.setBool(key, v.toBool());
    case SettingsStore::Type::Int: return s.setInt(key, v.toLongLong());
    case SettingsStore::Type::Double: return s.setDouble(key, v.toDouble());
    case SettingsStore::Type::String: return s.setString(key, v.toString());
    case SettingsStore::Type::StringList: return s.setStringList(key, v.toStringList());
    }
    return false;
}

} // namespace

class TestSettingsStore : public QObject
{
    Q_OBJECT

private slots:
    // A first start: nothing stored, every reader gets the documented default.
    void emptyStoreGivesDefaults_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("tutorial shown") << QString(K::tutorialShown) << QVariant(false);
        QTest::newRow("alternating") << QString(K::altEnabled) << QVariant(false);
        // Integers are given as qint64, the type that intValue returns.
        QTest::newRow("bible target") << QString(K::altBibleTarget) << QVariant(qint64(3));
        QTest::newRow("worship target") << QString(K::altWorshipTarget) << QVariant(qint64(1));
        QTest::newRow("source") << QString(K::playbackSource) << QVariant(QStringLiteral("bible"));
        QTest::newRow("bible index") << QString(K::lastTrackIndexBible) << QVariant(qint64(-1));
        QTest::newRow("worship index") << QString(K::lastTrackIndexWorship) << QVariant(qint64(-1));
        QTest::newRow("bible position") << QString(K::lastPositionBible) << QVariant(0.0);
        QTest::newRow("bible speed") << QString(K::speedBible) << QVariant(1.0);
        QTest::newRow("worship speed") << QString(K::speedWorship) << QVariant(1.0);
        QTest::newRow("background") << QString(K::background) << QVariant(QStringLiteral("assets/app_background1.jpg"));
        QTest::newRow("bgm off") << QString(K::bgmEnabled) << QVariant(false);
        QTest::newRow("bgm volume") << QString(K::bgmVolume) << QVariant(0.15);
        QTest::newRow("hidden ids") << QString(K::hiddenWorshipIds) << QVariant(QStringList());
        QTest::newRow("download kinds") << QString(K::dlTypes) << QVariant(QStringList());
        QTest::newRow("no local folder") << QString(K::localBgmFolderPath) << QVariant(QString());
    }

    void emptyStoreGivesDefaults()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, expected);
        test::TestEnv env;
        SettingsStore store;
        // Absence is checked before the default, which shows that the default comes from the value
        // reader and is not something found in the store.
        QVERIFY(!readTyped(store, key).isValid());
        QCOMPARE(valueTyped(store, key), expected);
    }

    void valuesSurviveOnDisk_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("bool") << QString(K::tutorialShown) << QVariant(true);
        QTest::newRow("negative int") << QString(K::lastTrackIndexWorship) << QVariant(qint64(-1));
        // This is 2^53 + 1, the first whole number a double cannot hold. Passing through a double
        // on the way would give 9007199254740992 and fail the row.
        QTest::newRow("64-bit int") << QString(K::lastChapterPcloudIdBible) << QVariant(qint64(9007199254740993LL));
        QTest::newRow("window place, negative") << QString(K::windowX) << QVariant(qint64(-1920));
        QTest::newRow("window size") << QString(K::windowHeight) << QVariant(qint64(740));
        QTest::newRow("window maximised") << QString(K::windowMaximized) << QVariant(true);
        QTest::newRow("double") << QString(K::bgmVolume) << QVariant(0.3);
        // Seventeen significant digits, as many as a double may need to come back bit for bit;
        // writing it with fewer digits could change the value.
        QTest::newRow("double, many digits") << QString(K::lastPositionBible) << QVariant(1234.5678901234567);
        QTest::newRow("text, Cyrillic") << QString(K::lastChapterNameBible) << QVariant(QStringLiteral("Битие 01"));
        // Each of these characters can mean something in an INI file: an unquoted comma splits a
        // value into a list, a semicolon starts a comment, and quotes, a leading @ and backslashes
        // have escape rules of their own.
        QTest::newRow("text, INI specials")
            << QString(K::background) << QVariant(QStringLiteral("/снимки/a, b; \"c\" = @d\\e.jpg"));
        QTest::newRow("text, empty") << QString(K::lastChapterNameWorship) << QVariant(QString::fromLatin1(""));
        QTest::newRow("list, empty") << QString(K::hiddenWorshipIds) << QVariant(QStringList());
        QTest::newRow("list, one") << QString(K::hiddenWorshipIds) << QVariant(QStringList{QStringLiteral("a, b")});
        // List items carry the characters that could break either layer of the encoding, the list
        // text or the INI line around it: a comma, quotes, brackets and a leading @.
        QTest::newRow("list, specials") << QString(K::hiddenBgmPaths)
                                        << QVariant(QStringList{QStringLiteral("/м/x,y.mp3"), QStringLiteral("\"q\""),
                                                                QString::fromLatin1(""), QStringLiteral("@[1]")});
    }

    void valuesSurviveOnDisk()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        test::TestEnv env;
        QString path;
        {
            SettingsStore store;
            // The path is kept outside the scope because the store is gone by the time the file is
            // copied.
            path = store.filePath();
            QVERIFY(writeTyped(store, key, value));
            QCOMPARE(readTyped(store, key), value); // seen at once
        }
        // The file itself holds it: copy it away from the in-process cache.
        const QString copy = env.root() + QStringLiteral("/copy.ini");
        // QFile::copy does not overwrite, so the target name must be unused in this test's folder.
        // The different name is what makes the second store parse the bytes.
        QVERIFY(QFile::copy(path, copy));
        SettingsStore reopened(copy);
        QCOMPARE(readTyped(reopened, key), value);
    }

    void speedFallsBackToEarlierSingleSpeed_data()
    {
        // The rows trace the order of lookup for the Bible speed: speed_bible, then the old speed,
        // then 1.0. The worship speed skips the middle step and stays at 1.0 even where speed=1.5
        // is stored.
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<double>("bible");
        QTest::addColumn<double>("worship");
        QTest::newRow("nothing stored") << QByteArray() << 1.0 << 1.0;
        QTest::newRow("only the old speed") << QByteArray("[General]\nspeed=1.5\n") << 1.5 << 1.0;
        QTest::newRow("both") << QByteArray("[General]\nspeed=1.5\nspeed_bible=0.75\n") << 0.75 << 1.0;
        // The word is no number and so counts as absent, which lets the old speed of 1.25 through.
        QTest::newRow("bible speed broken") << QByteArray("[General]\nspeed=1.25\nspeed_bible=fast\n") << 1.25 << 1.0;
    }

    void speedFallsBackToEarlierSingleSpeed()
    {
        QFETCH(QByteArray, ini);
        QFETCH(double, bible);
        QFETCH(double, worship);
        test::TestEnv env;
        // The file is written before the store is constructed, so the store starts from these
        // bytes.
        writeFile(SettingsStore::defaultFilePath(), ini);
        SettingsStore store;
        QCOMPARE(store.doubleValue(K::speedBible), bible);
        QCOMPARE(store.doubleValue(K::speedWorship), worship);
    }

    // Speeds the dialog cannot set (and a volume beyond full) read as the
    // default; the Bible speed then falls back to the earlier single speed.
    void valuesOutOfRangeReadAsDefault_data()
    {
        // Rows hold bare INI lines; the test adds the section header. A row that leaves out
        // bgm_volume expects its default of 0.15.
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<double>("bible");
        QTest::addColumn<double>("worship");
        QTest::addColumn<double>("volume");
        QTest::newRow("negative") << QByteArray("speed_bible=-5\nspeed_worship=-5\nbgm_volume=-1") << 1.0 << 1.0
                                  << 0.15;
        // Zero separates the two ranges: it is too low for a speed, which reads as 1.0, but it is
        // a legal volume and reads back as 0.0.
        QTest::newRow("zero") << QByteArray("speed_bible=0\nspeed_worship=0\nbgm_volume=0") << 1.0 << 1.0 << 0.0;
        QTest::newRow("huge") << QByteArray("speed_bible=1e308\nspeed_worship=1e308\nbgm_volume=1e308") << 1.0 << 1.0
                              << 0.15;
        // With the next row this pins the limits: 0.49 and 2.51 are refused as speeds while 0.5
        // and 2.5 pass, and 1.01 is refused as a volume while 1 passes. Both ends belong to the
        // range.
        QTest::newRow("just outside") << QByteArray("speed_bible=0.49\nspeed_worship=2.51\nbgm_volume=1.01") << 1.0
                                      << 1.0 << 0.15;
        QTest::newRow("the ends") << QByteArray("speed_bible=0.5\nspeed_worship=2.5\nbgm_volume=1") << 0.5 << 2.5
                                  << 1.0;
        QTest::newRow("bad, the old speed good") << QByteArray("speed_bible=0\nspeed=1.75") << 1.75 << 1.0 << 0.15;
        // The old speed is held to the same range. 9 is rejected, then -1 is rejected as well, and
        // the chain ends at 1.0.
        QTest::newRow("both bad") << QByteArray("speed_bible=9\nspeed=-1") << 1.0 << 1.0 << 0.15;
    }

    void valuesOutOfRangeReadAsDefault()
    {
        QFETCH(QByteArray, ini);
        QFETCH(double, bible);
        QFETCH(double, worship);
        QFETCH(double, volume);
        test::TestEnv env;
        writeFile(SettingsStore::defaultFilePath(), "[General]\n" + ini + "\n");
        SettingsStore store;
        QCOMPARE(store.doubleValue(K::speedBible), bible);
        QCOMPARE(store.doubleValue(K::speedWorship), worship);
        QCOMPARE(store.doubleValue(K::bgmVolume), volume);
        // Nor can the program store one.
        QVERIFY(!store.setDouble(K::speedWorship, 3.0));
        QVERIFY(!store.setDouble(K::bgmVolume, 1.5));
        // A refused write must leave the earlier value in place, so this still equals the row's
        // expected speed and not 3.0 or the limit of 2.5.
        QCOMPARE(store.doubleValue(K::speedWorship), worship);
        QVERIFY(store.setDouble(K::speedWorship, 0.75));
        QCOMPARE(store.doubleValue(K::speedWorship), 0.75);
    }

    // Hand-edited or foreign values read as absent: the default is used.
    void badValuesReadAsAbsent_data()
    {
        // Each row names the key and gives the raw line that spoils it; the key text in the line
        // must match the constant, or the row would pass merely because nothing was stored.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("bool as word") << QString(K::tutorialShown) << QByteArray("tutorial_shown=yes");
        QTest::newRow("int with fraction") << QString(K::altBibleTarget) << QByteArray("alt_bible_target=3.5");
        QTest::newRow("int as text") << QString(K::altWorshipTarget) << QByteArray("alt_worship_target=abc");
        QTest::newRow("double not finite") << QString(K::bgmVolume) << QByteArray("bgm_volume=nan");
        QTest::newRow("double empty") << QString(K::lastPositionBible) << QByteArray("last_position_bible=");
        QTest::newRow("list not JSON") << QString(K::hiddenBgmPaths) << QByteArray("hidden_bgm_paths=/a.mp3");
        // The outer quotes keep the comma from splitting the value, so the text is sound JSON. It
        // is rejected because the items are numbers and not strings.
        QTest::newRow("list of numbers") << QString(K::hiddenWorshipIds) << QByteArray("hidden_worship_ids=\"[1,2]\"");
        // Without quotes, QSettings reads a value with a comma as a list of strings, which does
        // not count as a text.
        QTest::newRow("text as INI list") << QString(K::background) << QByteArray("background=a, b");
        // QSettings uses the @Variant form for serialised values, so this line does not arrive as
        // plain text and the string reader must give nothing.
        QTest::newRow("binary variant") << QString(K::playbackSource)
                                        << QByteArray("playback_source=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x5)");
    }

    void badValuesReadAsAbsent()
    {
        QFETCH(QString, key);
        QFETCH(QByteArray, line);
        test::TestEnv env;
        // The good speed comes after the bad line, so the last check of the test also shows that
        // parsing goes on past it.
        writeFile(SettingsStore::defaultFilePath(), "[General]\n" + line + "\nspeed_worship=1.5\n");
        SettingsStore store;
        QVERIFY(!readTyped(store, key).isValid());
        QCOMPARE(valueTyped(store, key), SettingsStore::defaultOf(key));
        QCOMPARE(store.doubleValue(K::speedWorship), 1.5); // the neighbour still reads
    }

    void keysStayApart()
    {
        test::TestEnv env;
        SettingsStore store;
        QVERIFY(store.setString(K::localBgmFolderPath, QStringLiteral("/музика/фон")));
        QVERIFY(store.setStringList(K::hiddenBgmPaths, {QStringLiteral("/музика/фон/a.mp3")}));
        QVERIFY(store.setDouble(K::speedBible, 1.25));
        QVERIFY(store.setString(K::localWorshipFolderPath, QStringLiteral("/песни")));

        // The folder removed is a prefix of the path in the hidden list. Removing the key must not
        // touch values that merely mention the folder.
        QVERIFY(store.remove(K::localBgmFolderPath));
        // Uses the optional reader, since stringValue would give the default and hide whether the
        // key is really gone.
        QVERIFY(!store.readString(K::localBgmFolderPath));
        QCOMPARE(store.stringListValue(K::hiddenBgmPaths), QStringList{QStringLiteral("/музика/фон/a.mp3")});
        QCOMPARE(store.readString(K::localWorshipFolderPath), QStringLiteral("/песни"));
        // Setting the Bible speed must not leak into the worship speed, which was never written
        // here and so reads as its default.
        QCOMPARE(store.doubleValue(K::speedWorship), 1.0);
        QCOMPARE(store.doubleValue(K::speedBible), 1.25);

        // A second store on the same file sees the writes at once.
        SettingsStore other;
        QCOMPARE(other.doubleValue(K::speedBible), 1.25);

        // Unknown keys and other types are refused and change nothing.
        const QByteArray before = fileText(store.filePath());
        // The key holds a double, and an int is refused, not converted, although 2 would be a
        // legal speed. The checks below cover an unknown key, a value that is not a number, and
        // reading with the wrong type.
        QVERIFY(!store.setInt(K::speedBible, 2));
        QVERIFY(!store.setBool(QStringLiteral("no_such_key"), true));
        QVERIFY(!store.remove(QStringLiteral("no_such_key")));
        QVERIFY(!store.setDouble(K::bgmVolume, qQNaN()));
        QVERIFY(!store.readInt(K::speedBible));
        // Comparing the bytes of the whole file shows that no refused call left a trace, under its
        // own key or another.
        QCOMPARE(fileText(store.filePath()), before);
    }

    // A group of writes reaches the file once, when the outermost batch
    // closes; until then the file holds what it held, while reads already
    // see the new values.
    void batchWritesTheFileOnce()
    {
        test::TestEnv env;
        SettingsStore store;
        // A write outside any batch reaches the file at once, which gives the comparisons below a
        // known content to hold against.
        QVERIFY(store.setDouble(K::lastPositionBible, 1.0));
        const QByteArray before = fileText(store.filePath());
        {
            SettingsStore::Batch outer(store);
            QVERIFY(store.setDouble(K::lastPositionBible, 12.5));
            {
                SettingsStore::Batch inner(store);
                QVERIFY(store.setString(K::lastChapterNameBible, QStringLiteral("0003_Битие_03")));
                // Removing a known key that was never stored succeeds, unlike removing an unknown
                // key, which is refused.
                QVERIFY(store.remove(K::speedWorship));
            }
            // The inner batch has closed here but the outer one is open, so nothing may be written
            // yet. The new position, 12.5, is already visible through the store while the file
            // still holds 1.0.
            QCOMPARE(fileText(store.filePath()), before);
            QCOMPARE(store.doubleValue(K::lastPositionBible), 12.5);
            // A write made after the inner batch closed must still be held back. It would reach
            // the file here if closing any batch ended the grouping.
            QVERIFY(store.setInt(K::lastTrackIndexBible, 2));
            QCOMPARE(fileText(store.filePath()), before);
        }
        SettingsStore reread;
        QCOMPARE(reread.doubleValue(K::lastPositionBible), 12.5);
        QCOMPARE(reread.stringValue(K::lastChapterNameBible), QStringLiteral("0003_Битие_03"));
        QCOMPARE(reread.intValue(K::lastTrackIndexBible), qint64(2));
        const QByteArray after = fileText(store.filePath());
        // Looks at the file text itself, so the result does not depend on what a second store in
        // the same process may share with the first.
        QVERIFY(after.contains("last_track_index_bible=2"));
    }
};

QTEST_GUILESS_MAIN(TestSettingsStore)
#include "test_settings_store.moc"
