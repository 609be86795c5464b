#pragma once

#include "platform/file_error.h"

#include <QByteArrayView>
#include <QString>

namespace lumora {

// A write failed because the disk (or the user's quota) is full.
class DiskFullError : public FileError
{
public:
    using FileError::FileError;
};

// A file written beside its final name, as "<target>.part", and renamed over
// the target only when whole: readers never see a cut file under the final
// name, and an interrupted write leaves only a ".part" (cleared at the next
// start). A write error names the file and says so plainly when the disk is
// full. Unless committed, the ".part" is removed when the object goes.
class PartFile
{
public:
    // Throws FileError when the part file cannot be created. A unique part
    // ("<target>.<n>.part") is for writers that may meet on one target at
    // once (decryptions on worker threads); the others keep one known name.
    explicit PartFile(QString target, bool unique = false);
    ~PartFile();
    PartFile(const PartFile &) = delete;
    PartFile &operator=(const PartFile &) = delete;

    // Throws FileError.
    void write(QByteArrayView data);
    // Closes and renames the part over the target; throws FileError.
    void commit();
    // Removes the part now; nothing is kept.
    void abandon();

    qint64 written() const { return m_written; }
    QString target() const { return m_target; }
    QString partPath() const { return m_part; }

    static QString suffix() { return QStringLiteral(".part"); }
    // The reason of a failed file operation from errno, with "the disk is
    // full" for the out-of-space and over-quota cases.
    static QString reasonFromErrno(int error);

private:
    void closeFile();

    QString m_target;
    QString m_part;
    int m_fd = -1;
    qint64 m_written = 0;
    // Committed or abandoned: the part path may already be another writer's.
    bool m_finished = false;
};

} // namespace lumora
