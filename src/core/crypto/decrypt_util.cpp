#include "crypto/decrypt_util.h"

#include "crypto/stream_cipher.h"
#include "platform/app_config.h"
#include "platform/app_paths.h"
#include "platform/atomic_file.h"
#include "platform/file_error.h"
#include "platform/part_file.h"

#include <QDir>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>

#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>

#include <exception>
#include <limits>
#include <memory>

namespace lumora::DecryptUtil {

namespace {

constexpr int kBlock = 16;
constexpr int kKeyLength = 32;

struct CipherCtxDeleter
{
    void operator()(EVP_CIPHER_CTX *ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxDeleter>;

QByteArray run(const QByteArray &input, const QByteArray &key, bool encrypting)
{
    if (key.size() != kKeyLength)
        throw CryptoError("storage key must be 32 bytes");
    if (!encrypting && (input.isEmpty() || input.size() % kBlock != 0))
        throw CryptoError("encrypted data length " + std::to_string(input.size())
                          + " is not a positive multiple of 16");
    // EVP lengths are ints; a 2 GB audio file is not a real case.
    if (input.size() > std::numeric_limits<int>::max() - 2 * kBlock)
        throw CryptoError("data too large");

    CipherCtx ctx(EVP_CIPHER_CTX_new());
    if (!ctx)
        throw CryptoError("cannot create cipher context");
    const unsigned char iv[kBlock] = {};
    const auto *k = reinterpret_cast<const unsigned char *>(key.constData());
    if (EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, k, iv, encrypting ? 1 : 0) != 1)
        throw CryptoError("cannot initialise AES-256-CBC");
    // PKCS#7 padding is EVP's default; decryption checks it in Final.

    QByteArray out(input.size() + kBlock, Qt::Uninitialized);
    auto *o = reinterpret_cast<unsigned char *>(out.data());
    int len = 0;
    if (EVP_CipherUpdate(ctx.get(), o, &len, reinterpret_cast<const unsigned char *>(input.constData()),
                         static_cast<int>(input.size()))
        != 1)
        throw CryptoError("cipher update failed");
    int tail = 0;
    if (EVP_CipherFinal_ex(ctx.get(), o + len, &tail) != 1) {
        // Leave no stale entries in this thread's OpenSSL error queue.
        ERR_clear_error();
        throw CryptoError(encrypting ? "cipher final failed" : "bad padding: wrong key or damaged file");
    }
    out.truncate(len + tail);
    return out;
}

// Blocking file work runs on the thread pool; any exception is handed back
// to the awaiting coroutine on the loop. Kept out of the coroutine bodies:
// lambdas inside coroutines are fragile with some compilers.
template <typename Fn> QFuture<std::exception_ptr> startOffLoop(Fn fn)
{
    return QtConcurrent::run([fn = std::move(fn)]() -> std::exception_ptr {
        std::exception_ptr error;
        try {
            fn();
        } catch (...) {
            error = std::current_exception();
        }
        // Pool threads can outlive OpenSSL's own clean-up at exit; free this
        // thread's OpenSSL state now rather than leave it to the thread's end.
        OPENSSL_thread_stop();
        return error;
    });
}

QCoro::Task<void> finish(QFuture<std::exception_ptr> work)
{
    const std::exception_ptr error = co_await work;
    if (error)
        std::rethrow_exception(error);
}

QFuture<std::exception_ptr> startEncrypt(const QByteArray &data, const QString &target)
{
    return startOffLoop([data, target, key = AppConfig::storageKey()] { encryptToFileSync(data, target, key); });
}

QFuture<std::exception_ptr> startDecrypt(const QString &source, const QString &target)
{
    return startOffLoop([source, target, key = AppConfig::storageKey()] { decryptToFileSync(source, target, key); });
}

} // namespace

QByteArray encrypt(const QByteArray &plain, const QByteArray &key) { return run(plain, key, true); }

QByteArray decrypt(const QByteArray &cipher, const QByteArray &key) { return run(cipher, key, false); }

bool isPlainFileName(const QString &fileName)
{
    return !fileName.isEmpty() && fileName != QLatin1String(".") && fileName != QLatin1String("..")
           && !fileName.contains(QLatin1Char('/')) && !fileName.contains(QLatin1Char('\\'))
           && !fileName.contains(QChar(u'\0'));
}

void encryptToFileSync(const QByteArray &data, const QString &targetPath, const QByteArray &key)
{
    AtomicFile::write(targetPath, encrypt(data, key));
}

void decryptToFileSync(const QString &sourcePath, const QString &targetPath, const QByteArray &key)
{
    // Piece by piece: a long recording is never held whole in memory.
    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly))
        throw FileError("cannot open " + sourcePath.toStdString() + ": " + source.errorString().toStdString());
    const qint64 size = source.size();
    if (size <= 0 || size % kBlock != 0)
        throw CryptoError("encrypted data length " + std::to_string(size) + " is not a positive multiple of 16");
    StreamCipher cipher(key, StreamCipher::Mode::decrypt);
    const QString folder = QFileInfo(targetPath).absolutePath();
    if (!QDir().mkpath(folder))
        throw FileError("cannot create folder " + folder.toStdString());
    PartFile target(targetPath, true);
    constexpr qint64 kChunk = 1 << 20;
    QByteArray buffer(kChunk, Qt::Uninitialized);
    for (;;) {
        const qint64 n = source.read(buffer.data(), kChunk);
        if (n < 0)
            throw FileError("cannot read " + sourcePath.toStdString() + ": " + source.errorString().toStdString());
        if (n == 0)
            break;
        target.write(cipher.update(QByteArrayView(buffer.constData(), n)));
    }
    target.write(cipher.finish());
    target.commit();
}

bool looksWhole(const QString &storedPath, const QByteArray &key)
{
    QFile file(storedPath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = file.size();
    if (size <= 0 || size % kBlock != 0 || key.size() != kKeyLength)
        return false;
    // In CBC the last block decrypts with the block before it as the vector;
    // its padding tells a whole file from a cut, zeroed or foreign one
    // (a false "whole" is left to the player, which tries the file).
    QByteArray iv(kBlock, '\0');
    if (size >= 2 * kBlock) {
        file.seek(size - 2 * kBlock);
        iv = file.read(kBlock);
    }
    const QByteArray last = file.read(kBlock);
    if (iv.size() != kBlock || last.size() != kBlock)
        return false;
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    if (!ctx)
        return false;
    const auto *k = reinterpret_cast<const unsigned char *>(key.constData());
    const auto *v = reinterpret_cast<const unsigned char *>(iv.constData());
    if (EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, k, v) != 1)
        return false;
    EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
    unsigned char plain[2 * kBlock];
    int len = 0;
    if (EVP_DecryptUpdate(ctx.get(), plain, &len, reinterpret_cast<const unsigned char *>(last.constData()), kBlock)
            != 1
        || len != kBlock) {
        ERR_clear_error();
        return false;
    }
    const int pad = plain[kBlock - 1];
    if (pad < 1 || pad > kBlock)
        return false;
    for (int i = kBlock - pad; i < kBlock; ++i) {
        if (plain[i] != pad)
            return false;
    }
    return true;
}

bool looksWhole(const QString &storedPath) { return looksWhole(storedPath, AppConfig::storageKey()); }

QCoro::Task<void> encryptToFile(QByteArray data, QString targetPath)
{
    co_await finish(startEncrypt(data, targetPath));
}

QCoro::Task<QString> decryptToFile(QString sourcePath, QString targetPath)
{
    co_await finish(startDecrypt(sourcePath, targetPath));
    co_return targetPath;
}

QCoro::Task<QString> decryptToTemp(QString sourcePath, QString fileName)
{
    if (!isPlainFileName(fileName))
        throw FileError("not a plain file name: " + fileName.toStdString());
    const QString path = AppPaths::tempDir() + QLatin1Char('/') + fileName;
    // Only whole files ever carry this name (written by rename), so a
    // non-empty one is a complete earlier decryption.
    const QFileInfo existing(path);
    if (existing.isFile() && existing.size() > 0)
        co_return path;
    co_return co_await decryptToFile(std::move(sourcePath), path);
}

} // namespace lumora::DecryptUtil
