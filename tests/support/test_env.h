#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QTemporaryDir>

namespace lumora::test {

// Points every folder of the program (data, cache, config) into a fresh
// temporary directory for the life of the object, so no test touches the
// user's real files and no two tests see each other's.
class TestEnv
{
public:
    TestEnv();
    ~TestEnv();
    TestEnv(const TestEnv &) = delete;
    TestEnv &operator=(const TestEnv &) = delete;

    QString root() const { return m_dir.path(); }
    QString dataDir() const;
    QString cacheDir() const;
    QString configDir() const;

private:
    QTemporaryDir m_dir;
    // What the variables held before, put back on destruction, so nested
    // environments unwind to the outer one instead of to nothing.
    QList<QPair<QByteArray, QByteArray>> m_previous;
};

// A generated audio fixture by file name (see scripts/make-fixtures).
QString fixture(const QString &name);

// Copies a fixture to dest (creating folders); fails the test when missing.
bool copyFixture(const QString &name, const QString &dest);

} // namespace lumora::test
