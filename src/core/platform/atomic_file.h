#pragma once

#include <QByteArray>
#include <QString>

namespace lumora::AtomicFile {

// Writes the bytes to a temporary file beside the target and renames it over
// the target, so a reader sees either the old content or the whole new one,
// never a file cut short by a crash or a full disk. The folder must exist.
// Throws FileError; on failure the target is left as it was.
void write(const QString &path, const QByteArray &data);

// Reads the whole file. Throws FileError when it cannot be opened or read.
QByteArray read(const QString &path);

} // namespace lumora::AtomicFile
