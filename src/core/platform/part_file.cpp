/*
 * Writes through a raw descriptor into a part file and moves it over the target by renaming. The
 * constructor opens the part, write appends to it, and commit closes it before the rename. The
 * destructor calls abandon, which does nothing after a successful commit because m_finished is
 * then set.
 */
#include "platform/part_file.h"

#include <QFile>

#include <atomic>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace lumora {

namespace {
[[noreturn]] void fail(const char *what, const QString &path, int error)
{
    if (error == ENOSPC || error == EDQUOT)
        throw DiskFullError(std::string(what) + ' ' + path.toStdString() + ": "
                            + PartFile::reasonFromErrno(error).toStdString());
    throw FileError(std::string(what) + ' ' + path.toStdString() + ": "
                    + PartFile::reasonFromErrno(error).toStdString());
}
} // namespace

QString PartFile::reasonFromErrno(int error)
{
    if (error == ENOSPC || error == EDQUOT)
        return QStringLiteral("the disk is full");
    return QString::fromLocal8Bit(std::strerror(error));
}

PartFile::PartFile(QString target, bool unique)
    : m_target(std::move(target))
{
    static std::atomic<quint64> counter{0};
    m_part = unique ? QStringLiteral("%1.%2-%3%4").arg(m_target).arg(::getpid()).arg(++counter).arg(suffix())
                    : m_target + suffix();
    const QByteArray part = QFile::encodeName(partPath());
    m_fd = ::open(part.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (m_fd < 0)
        fail("cannot create", partPath(), errno);
}

PartFile::~PartFile() { abandon(); }

void PartFile::write(QByteArrayView data)
{
    const char *p = data.data();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(m_fd, p, size_t(left));
        // A call may take fewer bytes than asked, so the loop goes on from where it stopped; an
        // interrupted call is repeated.
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail("cannot write", partPath(), errno);
        }
        p += n;
        left -= n;
        m_written += n;
    }
}

void PartFile::closeFile()
{
    if (m_fd >= 0) {
        // Cleared before the close, so that after a failed close abandon only removes the part and
        // does not close the same descriptor again.
        const int fd = std::exchange(m_fd, -1);
        if (::close(fd) != 0 && errno != EINTR)
            fail("cannot write", partPath(), errno);
    }
}

void PartFile::commit()
{
    closeFile();
    if (::rename(QFile::encodeName(partPath()).constData(), QFile::encodeName(m_target).constData()) != 0)
        fail("cannot rename", partPath(), errno);
    m_finished = true;
}

void PartFile::abandon()
{
    if (m_fd >= 0)
        ::close(std::exchange(m_fd, -1));
    // Tests the old flag while setting it, so a second call never unlinks the path.
    if (!std::exchange(m_finished, true))
        ::unlink(QFile::encodeName(partPath()).constData());
}

} // namespace lumora
