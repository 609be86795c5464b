/*
 * Writes and reads whole files, turning each failure into a FileError that carries the path and
 * Qt's reason.
 */
#include "platform/atomic_file.h"

#include "platform/file_error.h"

#include <QFile>
#include <QSaveFile>

namespace lumora::AtomicFile {

namespace {
[[noreturn]] void fail(const char *what, const QString &path, const QString &reason)
{
    throw FileError(std::string(what) + ' ' + path.toStdString() + ": " + reason.toStdString());
}
} // namespace

void write(const QString &path, const QByteArray &data)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        fail("cannot create", path, file.errorString());
    // A short count is a failure too. The reason is copied before cancelWriting(), which could
    // change it.
    if (file.write(data) != data.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        fail("cannot write", path, reason);
    }
    // commit() syncs the temporary file and renames it; a failure removes it.
    if (!file.commit())
        fail("cannot write", path, file.errorString());
}

QByteArray read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail("cannot open", path, file.errorString());
    // On an error readAll() returns the bytes it got so far, so the error state decides; an empty
    // file is a valid, empty result.
    QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        fail("cannot read", path, file.errorString());
    return data;
}

} // namespace lumora::AtomicFile
