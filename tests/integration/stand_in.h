#pragma once

// The stand-in pCloud for the online tests: a temporary library folder served
// on 127.0.0.1, with the program pointed at it, and the log captured.

#include "download/download_queue.h"
#include "fake_pcloud_server.h"
#include "log_capture.h"
#include "network/expected_chapters.h"
#include "platform/log.h"
#include "wait.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <qcoro/qcorotask.h>

namespace lumora::test {

inline QString t(const char *text) { return QString::fromUtf8(text); }

inline QStringList texts(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *s : list)
        out.append(QString::fromUtf8(s));
    return out;
}

inline QStringList logLinesStartingWith(const QString &prefix)
{
    QStringList out;
    for (const QString &l : capturedLog())
        if (l.startsWith(prefix))
            out.append(l);
    return out;
}

// Runs the task to its end; the text of the exception it raised, or "".
inline QString errorOf(QCoro::Task<void> task)
{
    try {
        wait(std::move(task));
    } catch (const std::exception &e) {
        const QString error = QString::fromUtf8(e.what());
        return error.isEmpty() ? QStringLiteral("(an error without text)") : error;
    }
    return {};
}

// Runs the download queue for the kinds to its end; the text of the error
// that ended it as a whole, or "".
inline QString runQueueToEnd(const QStringList &types)
{
    try {
        wait(runDownloadQueue([] { return false; }, [] { return false; }, [](const QVariantMap &) {},
                              [](const QString &, const QString &) {}, types));
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

class StandIn
{
public:
    StandIn()
        : server(dir.path())
    {
        QVERIFY(server.listen());
        qputenv("LUMORA_PCLOUD_API", server.apiUrl().toUtf8());
        qputenv("LUMORA_PCLOUD_CODE", server.code().toUtf8());
        startCapture();
    }
    ~StandIn()
    {
        stopCapture();
        qunsetenv("LUMORA_PCLOUD_API");
        qunsetenv("LUMORA_PCLOUD_CODE");
    }

    QString root() const { return dir.path(); }

    // A file below the library root, folders created.
    void add(const QString &relativePath, const QByteArray &content = QByteArrayLiteral("ID3-audio"))
    {
        const QString path = root() + QLatin1Char('/') + relativePath;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }

    // A whole Bible as the library lays it out, without the given serials.
    void addBible(const QSet<int> &skip = {})
    {
        int serial = 0;
        for (const ExpectedBook &book : expectedBibleBooks()) {
            for (int ch = 1; ch <= book.chapters; ++ch) {
                ++serial;
                if (skip.contains(serial))
                    continue;
                add(QStringLiteral("Аудио Библия/%1/%2_%1_%3.mp3")
                        .arg(book.name)
                        .arg(serial, 4, 10, QLatin1Char('0'))
                        .arg(ch, 2, 10, QLatin1Char('0')));
            }
        }
    }

    QTemporaryDir dir;
    fake::FakePCloudServer server;
};

// Every file below root, relative, sorted.
inline QStringList filesBelow(const QString &root)
{
    QStringList out;
    const QDir base(root);
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        out.append(base.relativeFilePath(it.next()));
    out.sort();
    return out;
}

// Points the documents folder below a plain file, so it can never be made;
// false when the file could not be written.
inline bool blockDataDir(const QString &root)
{
    const QString blocker = root + QStringLiteral("/blocker");
    QFile f(blocker);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.close();
    qputenv("LUMORA_DATA_DIR", (blocker + QStringLiteral("/docs")).toUtf8());
    return true;
}

} // namespace lumora::test
