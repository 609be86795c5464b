/*
 * Runs LocalWorshipService and LocalBgmService against real folders inside a TestEnv, from picking
 * a folder through saving its path to scanning it again. Both look for mp3 files directly in the
 * folder; the first returns chapter items, the second plain paths. ScriptedPicker takes the place
 * of the system dialog and answers from the event loop, so pickAndScan has to be waited for. The
 * store and the picker are declared before the service that uses them and so outlive it.
 */
#include "services/folder_picker.h"
#include "services/local_bgm_service.h"
#include "services/local_worship_service.h"
#include "settings/settings_keys.h"
#include "settings/settings_store.h"
#include "test_env.h"
#include "wait.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTest>
#include <qcoro/qcorotimer.h>

using namespace lumora;
using namespace std::chrono_literals;
using lumora::test::wait;

namespace {

// Answers like the system dialog does: later, on the loop.
class ScriptedPicker : public FolderPicker
{
public:
    // No value stands for a cancelled dialog. It is read when the picker resumes, and stays set
    // for later calls until a test changes it.
    std::optional<QString> answer;
    int asked = 0;
    // A QPointer turns null once its object is deleted, so a later pick with the same picker
    // deletes nothing twice.
    QPointer<QObject> destroyWhileOpen;

    QCoro::Task<std::optional<QString>> pickFolder() override
    {
        ++asked;
        // Even a zero timer suspends the coroutine, so the service is already waiting for the
        // answer when the next line runs. Without it the deletion would happen inside the
        // service's own call, before it had suspended.
        co_await QCoro::sleepFor(0ms);
        delete destroyWhileOpen.data();
        // A copy: QCoro 0.8 moves from a named non-const lvalue in co_return.
        co_return std::optional<QString>(answer);
    }
};

void touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
}

QStringList names(const ChapterList &items)
{
    QStringList out;
    for (const auto &c : items)
        out << c.displayName();
    return out;
}

QStringList fileNames(const QStringList &paths)
{
    QStringList out;
    for (const auto &p : paths)
        out << QFileInfo(p).fileName();
    return out;
}

} // namespace

class TestLocalFolders : public QObject
{
    Q_OBJECT

private slots:
    // The worship column has names without the extension, the bgm column file names with it. Both
    // lists are in the order the scan must return.
    void scanFindsMp3FilesDirectlyInFolder_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("worship"); // displayNames
        QTest::addColumn<QStringList>("bgm"); // file names
        // The last extension decides: d.mp3.txt is a text file despite the mp3 in its name.
        QTest::newRow("extension in any case, other kinds left out")
            << QStringList{QStringLiteral("a.MP3"), QStringLiteral("b.mp3"), QStringLiteral("c.wav"),
                           QStringLiteral("d.mp3.txt")}
            << QStringList{QStringLiteral("a"), QStringLiteral("b")}
            << QStringList{QStringLiteral("a.MP3"), QStringLiteral("b.mp3")};
        // The third entry creates a folder called folder.mp3. It must be neither entered nor
        // listed as a song.
        QTest::newRow("sub-folders not entered")
            << QStringList{QStringLiteral("sub/x.mp3"), QStringLiteral("e.mp3"), QStringLiteral("folder.mp3/y.mp3")}
            << QStringList{QStringLiteral("e")} << QStringList{QStringLiteral("e.mp3")};
        // The first letters are Z 0x5A, a 0x61, É 0xC9 and П 0x41F, so capitals come before small
        // letters and the order does not depend on the locale.
        QTest::newRow("sorted by code units")
            << QStringList{QStringLiteral("Éclair.mp3"), QStringLiteral("alpha.mp3"), QStringLiteral("Zeta.mp3"),
                           QStringLiteral("Псалм 23.mp3")}
            << QStringList{QStringLiteral("Zeta"), QStringLiteral("alpha"), QStringLiteral("Éclair"),
                           QStringLiteral("Псалм 23")}
            << QStringList{QStringLiteral("Zeta.mp3"), QStringLiteral("alpha.mp3"), QStringLiteral("Éclair.mp3"),
                           QStringLiteral("Псалм 23.mp3")};
        QTest::newRow("empty folder") << QStringList{} << QStringList{} << QStringList{};
    }

    void scanFindsMp3FilesDirectlyInFolder()
    {
        QFETCH(QStringList, files);
        QFETCH(QStringList, worship);
        QFETCH(QStringList, bgm);
        test::TestEnv env;
        const QString folder = env.root() + QStringLiteral("/Моите песни");
        // The row without files never reaches touch, so the folder has to be made here to be empty
        // rather than missing.
        QDir().mkpath(folder);
        for (const QString &f : files)
            touch(folder + QLatin1Char('/') + f);
        SettingsStore store;
        // Scanning a given folder needs no dialog, so a null picker will do here.
        LocalBgmService bgmService(store, nullptr);

        // The trailing slash is deliberate: the path check below expects exactly one slash between
        // folder and file name.
        const ChapterList items = LocalWorshipService::scanFolder(folder + QLatin1Char('/'));
        QCOMPARE(names(items), worship);
        QCOMPARE(fileNames(bgmService.scanFolder(folder)), bgm);
        for (const BibleChapter &c : items) {
            const QString path = folder + QLatin1Char('/') + c.displayName();
            // Compares the start only, because the extension may be .mp3 or .MP3. The next check
            // makes sure the full path leads to a file.
            QVERIFY2(c.audioUriStr().startsWith(path), qPrintable(c.audioUriStr()));
            QVERIFY(QFileInfo(c.audioUriStr()).isFile());
            // Local items have no pCloud file, so the id is built from the full path, the serial
            // number is the fixed "0000" and the file id is -1. The folder name fills the book's
            // place and the file name the chapter's.
            QCOMPARE(c.id(), QStringLiteral("local_") + c.audioUriStr());
            QCOMPARE(c.serialNumber(), QStringLiteral("0000"));
            QCOMPARE(c.folderName(), QStringLiteral("Моите песни"));
            QCOMPARE(c.bookNameFormatted(), c.folderName());
            QCOMPARE(c.chapterNumberFormatted(), c.displayName());
            QCOMPARE(c.pCloudFileId(), qint64(-1));
            QVERIFY(c.isLocal());
        }
    }

    void linksAndMissingFolders()
    {
        test::TestEnv env;
        const QString folder = env.root() + QStringLiteral("/m");
        touch(env.root() + QStringLiteral("/elsewhere/real.mp3"));
        QDir().mkpath(folder);
        // Of the three links, the one to a real file is followed and listed under the link's own
        // name. The one with no target and the one to a folder are left out, although both names
        // end in .mp3.
        QVERIFY(QFile::link(env.root() + QStringLiteral("/elsewhere/real.mp3"), folder + QStringLiteral("/link.mp3")));
        QVERIFY(QFile::link(env.root() + QStringLiteral("/gone.mp3"), folder + QStringLiteral("/broken.mp3")));
        QVERIFY(QFile::link(env.root() + QStringLiteral("/elsewhere"), folder + QStringLiteral("/dir.mp3")));
        QCOMPARE(names(LocalWorshipService::scanFolder(folder)), QStringList{QStringLiteral("link")});
        QVERIFY(LocalWorshipService::scanFolder(env.root() + QStringLiteral("/none")).isEmpty());
        // QDir takes an empty path for the current directory, so an empty path has to give an
        // empty list instead of whatever mp3 files lie there.
        QVERIFY(LocalWorshipService::scanFolder(QString()).isEmpty());
        // The root folder has no name of its own, so a file directly in it gets a fixed label.
        QCOMPARE(LocalWorshipService::itemForFile(QStringLiteral("/top.mp3")).folderName(), QStringLiteral("Локални"));
    }

    void worshipPickRescanClear()
    {
        test::TestEnv env;
        const QString folder = env.root() + QStringLiteral("/songs");
        touch(folder + QStringLiteral("/one.mp3"));
        SettingsStore store;
        ScriptedPicker picker;
        LocalWorshipService service(store, &picker);
        QVERIFY(service.rescanSavedFolder().isEmpty()); // nothing saved yet

        // Picked with a trailing slash but saved without one, as the comparison with folder below
        // shows.
        picker.answer = folder + QLatin1Char('/');
        const auto picked = wait(service.pickAndScan());
        QVERIFY(picked.has_value());
        QCOMPARE(names(*picked), QStringList{QStringLiteral("one")});
        QCOMPARE(service.savedFolderPath(), folder);

        // Cancelling changes nothing.
        picker.answer.reset();
        QVERIFY(!wait(service.pickAndScan()).has_value());
        QCOMPARE(service.savedFolderPath(), folder);
        QCOMPARE(names(service.rescanSavedFolder()), QStringList{QStringLiteral("one")});

        // A saved folder that is gone scans empty but stays saved.
        QVERIFY(QDir(folder).removeRecursively());
        QVERIFY(service.rescanSavedFolder().isEmpty());
        QCOMPARE(service.savedFolderPath(), folder);

        service.clearFolder();
        // A second store reads the settings file afresh, which proves the removal reached the disk
        // and not just the first store's memory.
        QVERIFY(!SettingsStore(store.filePath()).readString(SettingsKeys::localWorshipFolderPath));
        // Two picks, the cancelled one included. Rescanning and clearing must not open the dialog.
        QCOMPARE(picker.asked, 2);
    }

    void bgmHiddenFilesStayHidden()
    {
        test::TestEnv env;
        const QString folder = env.root() + QStringLiteral("/pads");
        for (const char *f : {"a.mp3", "b.mp3", "c.mp3"})
            touch(folder + QLatin1Char('/') + QLatin1String(f));
        SettingsStore store;
        ScriptedPicker picker;
        picker.answer = folder;
        LocalBgmService service(store, &picker);

        const auto picked = wait(service.pickAndScan());
        QVERIFY(picked.has_value());
        QCOMPARE(fileNames(*picked),
                 (QStringList{QStringLiteral("a.mp3"), QStringLiteral("b.mp3"), QStringLiteral("c.mp3")}));
        // Hiding takes the full path as the scan returned it; index 1 is b.mp3 because the scan is
        // sorted. The second call must not add a duplicate to the stored list.
        service.hidePath(picked->at(1));
        service.hidePath(picked->at(1));
        QCOMPARE(store.stringListValue(SettingsKeys::hiddenBgmPaths), QStringList{picked->at(1)});
        QCOMPARE(fileNames(service.rescanSavedFolder()),
                 (QStringList{QStringLiteral("a.mp3"), QStringLiteral("c.mp3")}));

        // Clearing forgets the folder, not the hidden files: picked again,
        // b stays hidden.
        service.clearFolder();
        QVERIFY(!service.savedFolderPath());
        QVERIFY(service.rescanSavedFolder().isEmpty());
        const auto again = wait(service.pickAndScan());
        QVERIFY(again.has_value());
        QCOMPARE(fileNames(*again), (QStringList{QStringLiteral("a.mp3"), QStringLiteral("c.mp3")}));
        QCOMPARE(service.savedFolderPath(), folder);
    }

    // The service may go away while the dialog is open: the answer is then
    // dropped and nothing is written.
    void serviceGoneWhilePickerOpen()
    {
        test::TestEnv env;
        SettingsStore store;
        ScriptedPicker picker;
        // A usable folder, so an empty result below can only come from the service being gone and
        // not from a cancel.
        picker.answer = env.root();
        auto *worship = new LocalWorshipService(store, &picker);
        // The picker deletes the service in the middle of the call, so the test neither deletes it
        // nor touches the pointer afterwards. The store outlives it and can still be asked.
        picker.destroyWhileOpen = worship;
        QVERIFY(!wait(worship->pickAndScan()).has_value());
        QVERIFY(!store.readString(SettingsKeys::localWorshipFolderPath));

        auto *bgm = new LocalBgmService(store, &picker);
        picker.destroyWhileOpen = bgm;
        QVERIFY(!wait(bgm->pickAndScan()).has_value());
        QVERIFY(!store.readString(SettingsKeys::localBgmFolderPath));
    }
};

QTEST_GUILESS_MAIN(TestLocalFolders)
#include "test_local_folders.moc"
