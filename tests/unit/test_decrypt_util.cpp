/*
 * Checks how stored audio is encrypted, decrypted and judged whole. In-memory calls take a key,
 * while the file calls take none, so the tests prepare their sources with AppConfig::storageKey().
 * File tests work inside a TestEnv, and asynchronous calls run through wait(), which rethrows
 * their exceptions so that the error type can be checked. Most failure cases also list the folder
 * afterwards, to show that no partial file was left there.
 */
#include "crypto/decrypt_util.h"
#include "platform/app_config.h"
#include "platform/app_paths.h"
#include "platform/file_error.h"
#include "test_env.h"
#include "wait.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace lumora;
using lumora::test::wait;

namespace {

QByteArray readAll(const QString &path)
{
    // The marker tells a file that cannot be opened from an empty one, which gives an empty array.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeRaw(const QString &path, const QByteArray &data)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(data), data.size());
}

// Byte i is (i * 131 + 7) mod 256, so the run starts 7, 138, 13. As 131 is odd, the values repeat
// only after 256 bytes, and a lost or swapped 16-byte block shows up within that span.
QByteArray pattern(int size)
{
    QByteArray b(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        b[i] = char((i * 131 + 7) & 0xff);
    return b;
}

QStringList entries(const QString &dir)
{
    // Hidden files are included so that a leftover temporary file with a dot name is seen too.
    // Sorting by name keeps the comparison independent of the file system's order.
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

class TestDecryptUtil : public QObject
{
    Q_OBJECT

private slots:
    // Vectors made with `openssl enc -aes-256-cbc -iv 0...0`, so files stay
    // readable by, and interchangeable with, the standard tool.
    void matchesOpenSslFormat_data()
    {
        QTest::addColumn<QByteArray>("plain");
        QTest::addColumn<QByteArray>("cipherHex");
        QTest::newRow("short") << QByteArray("Lumora") << QByteArray("2f8f49c40eb5906e41c8489142985bb4");
        // Padding is added even to a full block, so 16 bytes of text become 32 bytes, or 64 hex
        // digits.
        QTest::newRow("one block, full pad block")
            << QByteArray("0123456789abcdef")
            << QByteArray("f83c9a60dc0cdb98219f79d6d5db16351856725cf4114ab4cc113d01a31db94b");
    }

    void matchesOpenSslFormat()
    {
        QFETCH(QByteArray, plain);
        QFETCH(QByteArray, cipherHex);
        // The 32 characters are used directly as the 32 key bytes AES-256 needs; they are not
        // decoded as hex.
        const QByteArray key("0123456789abcdef0123456789abcdef");
        // Each direction is compared with the fixed vector on its own, so a mistake made alike in
        // both could not cancel out as it would in a round trip.
        QCOMPARE(DecryptUtil::encrypt(plain, key).toHex(), cipherHex);
        QCOMPARE(DecryptUtil::decrypt(QByteArray::fromHex(cipherHex), key), plain);
    }

    void roundTripSizes_data()
    {
        QTest::addColumn<int>("plainSize");
        QTest::addColumn<int>("storedSize");
        // The stored size is (n / 16 + 1) * 16 in whole numbers: 0 and 15 give 16, while 16 and 17
        // give 32. It is always larger than the plain size.
        QTest::newRow("empty") << 0 << 16;
        QTest::newRow("1 byte") << 1 << 16;
        QTest::newRow("15 bytes") << 15 << 16;
        QTest::newRow("16 bytes") << 16 << 32;
        QTest::newRow("17 bytes") << 17 << 32;
        QTest::newRow("1 MB") << (1 << 20) << (1 << 20) + 16;
    }

    void roundTripSizes()
    {
        QFETCH(int, plainSize);
        QFETCH(int, storedSize);
        test::TestEnv env;
        const QByteArray plain = pattern(plainSize);
        const QString stored = env.dataDir() + QStringLiteral("/a.enc");
        wait(DecryptUtil::encryptToFile(plain, stored));
        QCOMPARE(QFileInfo(stored).size(), qint64(storedSize));

        // Identical audio gives an identical file.
        const QString again = env.dataDir() + QStringLiteral("/b.enc");
        wait(DecryptUtil::encryptToFile(plain, again));
        QCOMPARE(readAll(again), readAll(stored));

        // Neither folder exists yet: decryptToFile creates the missing ones and gives back the
        // target path.
        const QString target = env.dataDir() + QStringLiteral("/new/sub/a.mp3");
        QCOMPARE(wait(DecryptUtil::decryptToFile(stored, target)), target);
        QCOMPARE(QFileInfo(target).size(), qint64(plainSize));
        QCOMPARE(readAll(target), plain);
        // Only the finished file may remain in the folder, with no working file beside it.
        QCOMPARE(entries(env.dataDir() + QStringLiteral("/new/sub")), QStringList{QStringLiteral("a.mp3")});
    }

    void encryptReplacesTargetAndNeedsItsFolder()
    {
        test::TestEnv env;
        const QString stored = env.dataDir() + QStringLiteral("/a.enc");
        // The old file is much longer than the new one, so bytes left over from it would show in
        // the size: 5000 instead of 16.
        writeRaw(stored, pattern(5000));
        wait(DecryptUtil::encryptToFile(QByteArray("short"), stored));
        QCOMPARE(QFileInfo(stored).size(), qint64(16));
        // Unlike decryptToFile, encryption does not create the target's folder. It fails with a
        // FileError, and the folder is still absent afterwards.
        QVERIFY_THROWS_EXCEPTION(FileError, wait(DecryptUtil::encryptToFile(
                                                QByteArray("x"), env.dataDir() + QStringLiteral("/none/a.enc"))));
        QVERIFY(!QFileInfo::exists(env.dataDir() + QStringLiteral("/none")));
    }

    void badSourceFailsAndWritesNothing_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<bool>("targetExists");
        // Each of the five kinds of damage runs with and without an existing target, which makes
        // ten rows.
        for (const bool exists : {false, true}) {
            const char *suffix = exists ? ", old target kept" : ", no target made";
            for (const char *d : {"wrong key", "last byte cut", "last block cut", "empty source", "missing source"})
                QTest::newRow(qPrintable(QString::fromLatin1(d) + QString::fromLatin1(suffix)))
                    << QString::fromLatin1(d) << exists;
        }
    }

    void badSourceFailsAndWritesNothing()
    {
        QFETCH(QString, damage);
        QFETCH(bool, targetExists);
        test::TestEnv env;
        const QString source = env.dataDir() + QStringLiteral("/src.enc");
        const QByteArray plain = pattern(1000);
        // The 1000 plain bytes are stored as 1008. Cutting one byte leaves 1007, not a multiple of
        // 16. Cutting a block leaves 992, a valid length, but the last plain byte is then number
        // 991 of the pattern, which is 36 and no padding value, as those run from 1 to 16.
        QByteArray stored = DecryptUtil::encrypt(plain, AppConfig::storageKey());
        if (damage == QLatin1String("wrong key"))
            stored = DecryptUtil::encrypt(plain, QByteArray("another key of thirty-two bytes!"));
        else if (damage == QLatin1String("last byte cut"))
            stored.chop(1);
        else if (damage == QLatin1String("last block cut"))
            stored.chop(16);
        else if (damage == QLatin1String("empty source"))
            stored.clear();
        // For the missing source, the file is simply never written.
        if (damage != QLatin1String("missing source"))
            writeRaw(source, stored);

        const QString outDir = env.dataDir() + QStringLiteral("/out");
        // The folder is made up front so that the later listing looks at a real folder in every
        // row.
        QDir().mkpath(outDir);
        const QString target = outDir + QStringLiteral("/a.mp3");
        if (targetExists)
            writeRaw(target, QByteArray("old content"));

        // Becomes true only when the error type fits the damage: FileError for a missing source,
        // CryptoError for unusable contents. The wrong one of the two leaves it false, and so does
        // no exception.
        bool threw = false;
        try {
            wait(DecryptUtil::decryptToFile(source, target));
        } catch (const CryptoError &) {
            threw = damage != QLatin1String("missing source");
        } catch (const FileError &) {
            threw = damage == QLatin1String("missing source");
        }
        QVERIFY2(threw, "expected the matching error type");
        // The listing covers both leftovers and the target itself: a failed decryption neither
        // creates the target nor removes an old one.
        QCOMPARE(entries(outDir), targetExists ? QStringList{QStringLiteral("a.mp3")} : QStringList{});
        if (targetExists)
            QCOMPARE(readAll(target), QByteArray("old content"));
    }

    // The reuse rule: a non-empty copy is taken as it is, without reading
    // the source again; a missing or empty one is decrypted afresh.
    void tempCopyIsDecryptedOnce()
    {
        test::TestEnv env;
        const QString source = env.dataDir() + QStringLiteral("/song.enc");
        writeRaw(source, DecryptUtil::encrypt(QByteArray("first"), AppConfig::storageKey()));
        const QString name = QStringLiteral("temp_0001.mp3");
        const QString copy = wait(DecryptUtil::decryptToTemp(source, name));
        QCOMPARE(copy, AppPaths::tempDir() + QLatin1Char('/') + name);
        QCOMPARE(readAll(copy), QByteArray("first"));

        // The source now holds other audio, but the copy is not empty, so "first" is still the
        // answer.
        writeRaw(source, DecryptUtil::encrypt(QByteArray("second"), AppConfig::storageKey()));
        QCOMPARE(readAll(wait(DecryptUtil::decryptToTemp(source, name))), QByteArray("first"));

        // With the copy gone the source is read again, and its newer content appears.
        QVERIFY(QFile::remove(copy));
        QCOMPARE(readAll(wait(DecryptUtil::decryptToTemp(source, name))), QByteArray("second"));

        // An empty file counts as no copy, so "third" is decrypted over it.
        writeRaw(copy, QByteArray());
        writeRaw(source, DecryptUtil::encrypt(QByteArray("third"), AppConfig::storageKey()));
        QCOMPARE(readAll(wait(DecryptUtil::decryptToTemp(source, name))), QByteArray("third"));
        // All the calls used one name, so one file is left and no working files.
        QCOMPARE(entries(AppPaths::tempDir()), QStringList{name});
    }

    // What the download queue asks before it counts a stored file as done.
    void looksWholeTellsCutZeroedAndForeignFiles_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<bool>("whole");
        const QByteArray key = AppConfig::storageKey();
        const QByteArray plain(5000, 'a');
        // The 5000 bytes are stored as 5008, the size the cut and zeroed rows below start from.
        const QByteArray good = DecryptUtil::encrypt(plain, key);
        QTest::newRow("whole") << good << true;
        // Empty audio is still stored as one block of padding, so it counts as whole.
        QTest::newRow("whole, empty audio") << DecryptUtil::encrypt({}, key) << true;
        QTest::newRow("whole, one block") << DecryptUtil::encrypt(QByteArray(7, 'a'), key) << true;
        QTest::newRow("cut inside a block") << good.chopped(5) << false;
        // The 4992 bytes left are a valid length, so only the padding can tell: the last plain
        // byte is now 'a', 97, outside 1 to 16.
        QTest::newRow("cut at a block boundary") << good.chopped(16) << false;
        // The length is that of the good file, so a check of the size alone would accept it.
        QTest::newRow("zeroed") << QByteArray(good.size(), '\0') << false;
        QTest::newRow("another key") << DecryptUtil::encrypt(plain, QByteArray(32, 'k')) << false;
        // Zero is a multiple of 16 too, but even empty audio takes 16 bytes, so an empty file
        // cannot be whole.
        QTest::newRow("empty file") << QByteArray() << false;
    }

    void looksWholeTellsCutZeroedAndForeignFiles()
    {
        QFETCH(QByteArray, stored);
        QFETCH(bool, whole);
        test::TestEnv env;
        const QString path = env.dataDir() + QStringLiteral("/stored.mp3");
        writeRaw(path, stored);
        QCOMPARE(DecryptUtil::looksWhole(path), whole);
    }

    // A file of several read pieces decrypts to the same bytes as in one go,
    // and a bad padding at its very end leaves nothing behind.
    void decryptsPieceByPiece()
    {
        test::TestEnv env;
        // The size is 3146505 bytes, which ends inside a block. The content repeats every 251
        // bytes, a prime that does not divide a power of two, so a piece of such a size written
        // twice or in the wrong place changes the result. A run repeating every 256 bytes could
        // hide that.
        QByteArray plain(3 * 1024 * 1024 + 777, Qt::Uninitialized);
        for (qsizetype i = 0; i < plain.size(); ++i)
            plain[i] = char((i * 131) % 251);
        const QString source = env.dataDir() + QStringLiteral("/big.enc");
        writeRaw(source, DecryptUtil::encrypt(plain, AppConfig::storageKey()));
        const QString target = env.dataDir() + QStringLiteral("/out/big.mp3");
        QCOMPARE(wait(DecryptUtil::decryptToFile(source, target)), target);
        QFile out(target);
        QVERIFY(out.open(QIODevice::ReadOnly));
        QCOMPARE(out.readAll(), plain);

        // The padding sits in the last block, so the wrong key shows only after the earlier pieces
        // have been decrypted.
        writeRaw(source, DecryptUtil::encrypt(plain, QByteArray(32, 'k')));
        // The good copy from the first half is removed, so that an empty folder afterwards proves
        // the failed run left nothing.
        QFile::remove(target);
        QVERIFY_THROWS_EXCEPTION(CryptoError, wait(DecryptUtil::decryptToFile(source, target)));
        QCOMPARE(QDir(env.dataDir() + QStringLiteral("/out")).entryList(QDir::Files | QDir::Hidden), QStringList{});
    }

    void tempNameCannotLeaveTempFolder_data()
    {
        // The name must be a plain file name. A backslash is refused even where only the slash
        // separates folders, and ".." and the empty name would point at a folder.
        QTest::addColumn<QString>("name");
        QTest::newRow("parent") << QStringLiteral("../escape.mp3");
        QTest::newRow("sub folder") << QStringLiteral("a/b.mp3");
        QTest::newRow("backslash") << QStringLiteral("..\\escape.mp3");
        QTest::newRow("dot dot") << QStringLiteral("..");
        QTest::newRow("empty") << QString();
    }

    void tempNameCannotLeaveTempFolder()
    {
        QFETCH(QString, name);
        test::TestEnv env;
        const QString source = env.dataDir() + QStringLiteral("/song.enc");
        // The source is valid, so the name is the only reason left for the call to fail.
        writeRaw(source, DecryptUtil::encrypt(QByteArray("x"), AppConfig::storageKey()));
        QVERIFY_THROWS_EXCEPTION(FileError, wait(DecryptUtil::decryptToTemp(source, name)));
        // Only files are listed, so existing subfolders do not matter. Three folders are checked
        // because an escaping name could put its file outside the temp folder.
        QCOMPARE(entries(env.cacheDir()), QStringList{});
        QCOMPARE(entries(AppPaths::tempDir()), QStringList{});
        QCOMPARE(entries(env.dataDir()), QStringList{QStringLiteral("song.enc")});
    }
};

// The file operations are awaited on an event loop, for which a core application without a display
// is enough.
QTEST_GUILESS_MAIN(TestDecryptUtil)
#include "test_decrypt_util.moc"
