/*
 * Redirects the program's folders through environment variables for the life of an object, and
 * finds or copies audio fixtures. The constructor makes the folders, saves the old variables and
 * then sets its own; the destructor puts the saved ones back.
 */
#include "test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace lumora::test {

TestEnv::TestEnv()
{
    QDir().mkpath(dataDir());
    QDir().mkpath(cacheDir());
    QDir().mkpath(configDir());
    // Saved before the qputenv calls below; afterwards only the temporary paths would be left to
    // save.
    for (const char *name : {"LUMORA_DATA_DIR", "LUMORA_CACHE_DIR", "LUMORA_CONFIG_DIR"})
        m_previous.append({QByteArray(name), qgetenv(name)});
    qputenv("LUMORA_DATA_DIR", dataDir().toUtf8());
    qputenv("LUMORA_CACHE_DIR", cacheDir().toUtf8());
    qputenv("LUMORA_CONFIG_DIR", configDir().toUtf8());
    // A value set from outside wins. This variable is not in m_previous, so the destructor leaves
    // it as it is.
    if (!qEnvironmentVariableIsSet("LUMORA_AUDIO_OUTPUT"))
        qputenv("LUMORA_AUDIO_OUTPUT", "null");
}

TestEnv::~TestEnv()
{
    for (const auto &[name, value] : std::as_const(m_previous)) {
        // qgetenv gives an empty array for an unset variable, so empty is restored as unset.
        if (value.isEmpty())
            qunsetenv(name.constData());
        else
            qputenv(name.constData(), value);
    }
}

QString TestEnv::dataDir() const { return m_dir.path() + QStringLiteral("/data"); }
QString TestEnv::cacheDir() const { return m_dir.path() + QStringLiteral("/cache"); }
QString TestEnv::configDir() const { return m_dir.path() + QStringLiteral("/config"); }

QString fixture(const QString &name) { return QStringLiteral(LUMORA_FIXTURES_DIR) + QLatin1Char('/') + name; }

bool copyFixture(const QString &name, const QString &dest)
{
    QDir().mkpath(QFileInfo(dest).absolutePath());
    // QFile::copy refuses to overwrite, so an earlier file at dest has to go first.
    QFile::remove(dest);
    return QFile::copy(fixture(name), dest);
}

} // namespace lumora::test

namespace {
// Every test binary plays into mpv's null output unless told otherwise, so a
// run from the shell behaves like a run from ctest.
void defaultToNullAudio()
{
    if (!qEnvironmentVariableIsSet("LUMORA_AUDIO_OUTPUT"))
        qputenv("LUMORA_AUDIO_OUTPUT", "null");
}
// Registers the function to run during static initialisation, before main().
Q_CONSTRUCTOR_FUNCTION(defaultToNullAudio)
} // namespace
