/*
 * Tries the possible places of an item one after another until the engine has opened one. The
 * coroutines hold the request by value, and since the player can go away or start a newer load
 * during a wait, they look again at owner, source and isCurrent before using the engine or source
 * further. A failed step lets the next way run; a stale one ends the rule. Failures of stored
 * copies go to the report callback, those of the plain local file and of the stream to the caller.
 */
#include "audio/open_rule.h"

#include "crypto/decrypt_util.h"
#include "platform/part_file.h"

#include <QFileInfo>

namespace lumora::OpenRule {

// Rethrowing is the only way to reach the message inside an exception_ptr. The pointer must not be
// null; tryFile fills it before it returns failed.
QString errorText(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

namespace {

// A request without isCurrent counts as the newest for as long as its owner exists.
bool alive(const OpenRequest &r) { return r.owner && (!r.isCurrent || r.isCurrent()); }

void report(const OpenRequest &r, const QString &reason, const QString &detail)
{
    if (r.onLocalCopyFailed && r.owner)
        r.onLocalCopyFailed(LocalCopyFailure{r.item, reason, detail});
}

enum class Step { opened, stale, failed };

// Opens a file and positions it; a failure of a load that is no longer the
// newest is only the sign of being replaced.
QCoro::Task<Step> tryFile(OpenRequest r, QString path, std::exception_ptr *error)
{
    if (r.onOpening)
        r.onOpening();
    try {
        auto opening = r.engine->setFilePath(path);
        co_await std::move(opening);
    } catch (...) {
        // Checked before the error is stored, so a replaced load neither reports a failure nor has
        // its file discarded.
        if (!alive(r))
            co_return Step::stale;
        *error = std::current_exception();
        co_return Step::failed;
    }
    // The engine belongs to the owner, so it may be gone after the wait; the seek below must not
    // come before this check.
    if (!alive(r))
        co_return Step::stale;
    if (r.seekMs > 0)
        co_await r.engine->seek(r.seekMs);
    co_return Step::opened;
}

enum class DecryptFailure { none, damaged, diskFull, other };

// Turns exceptions into a kind, because only damaged puts the blame on the download itself. The
// two pointers refer to locals of the awaiting caller, which stay valid until this task ends.
QCoro::Task<QString> decrypt(OpenRequest r, QString encrypted, DecryptFailure *failure, QString *detail)
{
    QString plain;
    try {
        auto decrypting = r.source->decryptedCopy(encrypted, r.item, r.kind);
        plain = co_await std::move(decrypting);
    } catch (const CryptoError &e) {
        *failure = DecryptFailure::damaged;
        *detail = QString::fromUtf8(e.what());
    } catch (const DiskFullError &e) {
        *failure = DecryptFailure::diskFull;
        *detail = QString::fromUtf8(e.what());
    } catch (const std::exception &e) {
        *failure = DecryptFailure::other;
        *detail = QString::fromUtf8(e.what());
    }
    co_return plain;
}

// Way 1. A decrypted copy is made again once before the download is blamed.
QCoro::Task<Step> tryDownloaded(OpenRequest r, QString encrypted)
{
    // The first pass may get a decrypted copy left from earlier. If that does not open, it is
    // deleted and pass 1 decrypts afresh; if that fails too, the download is set aside. A damaged
    // download is set aside in pass 0 already, as decrypting it again would give the same result.
    for (int attempt = 0; attempt < 2; ++attempt) {
        DecryptFailure failure = DecryptFailure::none;
        QString detail;
        auto decrypting = decrypt(r, encrypted, &failure, &detail);
        const QString plain = co_await std::move(decrypting);
        if (!alive(r) || !r.source)
            co_return Step::stale;
        // A full disk says nothing about the download, so it stays in place for the next time.
        if (failure == DecryptFailure::diskFull) {
            report(r, QStringLiteral("Няма място на диска за сваленото копие; пуска се онлайн"), detail);
            co_return Step::failed;
        }
        if (failure == DecryptFailure::other) {
            report(r, QStringLiteral("Сваленото копие не може да се прочете; пуска се онлайн"), detail);
            co_return Step::failed;
        }
        if (failure == DecryptFailure::none) {
            std::exception_ptr error;
            auto trying = tryFile(r, plain, &error);
            const Step step = co_await std::move(trying);
            if (step != Step::failed)
                co_return step;
            // The source can vanish during the open, and the discard below needs it.
            if (!r.source)
                co_return Step::stale;
            r.source->discardDecryptedCopy(r.item, r.kind);
            detail = errorText(error);
            if (attempt == 0)
                continue;
        }
        r.source->setAsideDownloadedCopy(encrypted);
        r.source->discardDecryptedCopy(r.item, r.kind);
        report(r, QStringLiteral("Сваленото копие е повредено и ще бъде свалено отново; пуска се онлайн"), detail);
        co_return Step::failed;
    }
    co_return Step::failed;
}

} // namespace

QCoro::Task<OpenedFrom> open(OpenRequest r)
{
    if (r.source) {
        if (const std::optional<QString> encrypted = r.source->downloadedCopy(r.item, r.kind)) {
            auto trying = tryDownloaded(r, *encrypted);
            const Step step = co_await std::move(trying);
            if (step == Step::opened)
                co_return OpenedFrom::downloadedCopy;
            if (step == Step::stale)
                co_return OpenedFrom::stale;
        }
    }

    if (!r.localFile.isEmpty()) {
        std::exception_ptr error;
        auto trying = tryFile(r, r.localFile, &error);
        const Step step = co_await std::move(trying);
        // Ends the rule even when online is set: the stream ways are not tried after a local file.
        if (step == Step::failed)
            std::rethrow_exception(error); // the user's own file: nothing to set aside
        co_return step == Step::opened ? OpenedFrom::localFile : OpenedFrom::stale;
    }

    if (!r.online || !r.source)
        co_return OpenedFrom::nothing;

    const QString copy = r.source->streamCopyPath(r.item);
    if (!copy.isEmpty() && QFileInfo::exists(copy)) {
        std::exception_ptr error;
        auto trying = tryFile(r, copy, &error);
        const Step step = co_await std::move(trying);
        if (step == Step::opened)
            co_return OpenedFrom::streamCopy;
        // Staleness was already settled inside tryFile; only the source needs another look before
        // the discard.
        if (step == Step::stale || !r.source)
            co_return OpenedFrom::stale;
        r.source->discardStreamCopy(r.item);
        report(r, QStringLiteral("Копието от предишно слушане е повредено; пуска се онлайн"), errorText(error));
    }

    const qint64 fileId = r.item.pCloudFileId();
    QString link = r.cachedLink ? r.cachedLink(fileId) : QString();
    if (link.isEmpty()) {
        QPointer<StreamSource> source = r.source;
        auto asking = source->getStreamUrl(fileId);
        link = co_await std::move(asking);
        // Comes before rememberLink, so a player that is gone or has moved on is not called back.
        if (!alive(r) || !r.source)
            co_return OpenedFrom::stale;
        if (link.isEmpty())
            co_return OpenedFrom::nothing;
        if (r.rememberLink)
            r.rememberLink(fileId, link);
    }

    if (r.onOpening)
        r.onOpening();
    // The start position goes along with the link, so no separate seek follows as it does for
    // files.
    auto opening = r.engine->setUrl(link, r.seekMs);
    co_await std::move(opening);
    if (!alive(r) || !r.source)
        co_return OpenedFrom::stale;
    // Started only once the stream has opened, so a link that fails leaves no copy job behind.
    r.source->startStreamCopy(link, r.item);
    co_return OpenedFrom::stream;
}

} // namespace lumora::OpenRule
