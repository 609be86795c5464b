// Where the program finds its shipped assets (Bible text, pictures): the
// environment's folder, the build tree for a program run from it, and for an
// installed program the assets installed beside it, wherever the install was
// put or moved to. The installed cases run a copy of this test program from a
// made-up install, as the installed program would run.

#include "platform/app_paths.h"
#include "test_env.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

using namespace lumora;
using namespace lumora::test;

namespace {

const char kPrintOption[] = "--print-assets-dir";

// Runs a copy of this program from <prefix>/bin and gives what it answers.
QString assetsDirSeenFrom(const QString &prefix)
{
    const QString bin = prefix + QStringLiteral("/bin");
    const QString copy = bin + QStringLiteral("/lumora");
    if (!QDir().mkpath(bin) || !QFile::copy(QCoreApplication::applicationFilePath(), copy))
        return QStringLiteral("(could not copy the program)");
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("LUMORA_ASSETS_DIR"));
    run.setProcessEnvironment(env);
    run.start(copy, {QString::fromLatin1(kPrintOption)});
    if (!run.waitForFinished(60000) || run.exitCode() != 0)
        return QStringLiteral("(the copy failed: %1)").arg(QString::fromLocal8Bit(run.readAllStandardError()));
    return QString::fromLocal8Bit(run.readAllStandardOutput()).trimmed();
}

void makeAssets(const QString &prefix)
{
    const QString bible = prefix + QStringLiteral("/share/lumora/assets/bible");
    QVERIFY(QDir().mkpath(bible));
    QFile f(bible + QStringLiteral("/GEN.usx"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("<usx/>");
}

} // namespace

class TestAppPaths : public QObject
{
    Q_OBJECT

private slots:
    void installedProgramReadsItsOwnAssets_data()
    {
        QTest::addColumn<bool>("assets");
        QTest::addColumn<bool>("moved");
        QTest::newRow("installed") << true << false;
        QTest::newRow("installed, then the prefix moved") << true << true;
        QTest::newRow("installed without its assets") << false << false;
    }

    void installedProgramReadsItsOwnAssets()
    {
        QFETCH(bool, assets);
        QFETCH(bool, moved);
        TestEnv env;
        QString prefix = env.root() + QStringLiteral("/prefix");
        if (assets)
            makeAssets(prefix);
        if (moved) {
            // The program is copied in first, so it was "installed" in the
            // old place; then the whole tree goes elsewhere.
            QVERIFY(QDir().mkpath(prefix + QStringLiteral("/bin")));
            QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), prefix + QStringLiteral("/bin/lumora")));
            const QString to = env.root() + QStringLiteral("/elsewhere");
            QVERIFY(QDir().rename(prefix, to));
            QVERIFY(QFile::remove(to + QStringLiteral("/bin/lumora")));
            prefix = to;
        }
        const QString seen = assetsDirSeenFrom(prefix);
        // Without its assets an installed program still looks only beside
        // itself: the build tree must not stand in for a broken install.
        QCOMPARE(seen, prefix + QStringLiteral("/share/lumora/assets"));
        QVERIFY(!seen.startsWith(QStringLiteral(LUMORA_BINARY_DIR)));
    }

    void buildTreeAndEnvironment()
    {
        TestEnv env;
        const QByteArray before = qgetenv("LUMORA_ASSETS_DIR");
        qunsetenv("LUMORA_ASSETS_DIR");
        // This test runs from the build tree, whose assets it then reads.
        QCOMPARE(AppPaths::assetsDir(), QStringLiteral(LUMORA_BINARY_DIR "/assets"));
        qputenv("LUMORA_ASSETS_DIR", (env.root() + QStringLiteral("/mine")).toUtf8());
        QCOMPARE(AppPaths::assetsDir(), env.root() + QStringLiteral("/mine"));
        qputenv("LUMORA_ASSETS_DIR", before);
    }
};

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], kPrintOption) == 0) {
        QTextStream(stdout) << AppPaths::assetsDir() << '\n';
        return 0;
    }
    TestAppPaths tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "test_app_paths.moc"
