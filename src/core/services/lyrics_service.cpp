#include "services/lyrics_service.h"

#include "platform/app_paths.h"
#include "platform/atomic_file.h"
#include "platform/file_error.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <sys/stat.h>

namespace lumora {

namespace {
// File names are limited to 255 bytes; leave room for ".txt" and the
// temporary suffix of an atomic write.
constexpr qsizetype kMaxNameLength = 200;
constexpr qsizetype kDigestLength = 32;
} // namespace

LyricsService::LyricsService(QString folder)
    : m_folder(std::move(folder))
{
}

QString LyricsService::dir() const
{
    return m_folder.isEmpty() ? AppPaths::dataDir() + QStringLiteral("/lyrics") : m_folder;
}

QString LyricsService::safeName(const QString &id)
{
    QString name(id.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < id.size(); ++i) {
        const char16_t c = id.at(i).unicode();
        const bool keep = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_'
                          || c == u'-';
        name[i] = keep ? QChar(c) : QChar(u'_');
    }
    if (name.size() > kMaxNameLength) {
        const QByteArray digest = QCryptographicHash::hash(name.toLatin1(), QCryptographicHash::Sha256).toHex();
        name = name.left(kMaxNameLength - kDigestLength - 1) + QLatin1Char('_')
               + QString::fromLatin1(digest.left(kDigestLength));
    }
    return name;
}

QString LyricsService::filePath(const QString &id) const
{
    return dir() + QLatin1Char('/') + safeName(id) + QStringLiteral(".txt");
}

std::optional<QString> LyricsService::load(const QString &id) const
{
    QByteArray bytes;
    try {
        bytes = AtomicFile::read(filePath(id));
    } catch (const FileError &) {
        return std::nullopt;
    }
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

LyricsVersion LyricsService::version(const QString &id) const
{
    // The mark first: a file replaced between the two reads then shows as
    // changed later on, never as the file the text came from.
    QByteArray mark;
    struct stat st = {};
    if (::stat(QFile::encodeName(filePath(id)).constData(), &st) == 0) {
        mark = QByteArray::number(qulonglong(st.st_dev)) + ':' + QByteArray::number(qulonglong(st.st_ino)) + ':'
               + QByteArray::number(qlonglong(st.st_size)) + ':' + QByteArray::number(qlonglong(st.st_mtim.tv_sec))
               + '.' + QByteArray::number(qlonglong(st.st_mtim.tv_nsec));
    }
    return {load(id), mark};
}

void LyricsService::save(const QString &id, const QString &text) const
{
    // A folder that cannot be made shows as the write's own FileError.
    AppPaths::ensureDir(dir());
    AtomicFile::write(filePath(id), text.toUtf8());
}

void LyricsService::remove(const QString &id) const
{
    const QString path = filePath(id);
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return;
    QFile file(path);
    if (!file.remove())
        throw FileError("cannot remove " + path.toStdString() + ": " + file.errorString().toStdString());
}

} // namespace lumora
