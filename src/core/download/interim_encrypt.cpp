/*
 * Encrypts one file in memory: the plain bytes are read whole, run through OpenSSL's EVP calls in
 * a single pass, and written out only once the cipher has finished. A failure to read, encrypt or
 * write throws std::runtime_error, which reaches the caller that awaits the task.
 */
#include "download/interim_encrypt.h"

#include "utils/app_config.h"

#include <QFile>
#include <memory>
#include <openssl/evp.h>
#include <stdexcept>

namespace lumora {

QCoro::Task<void> encryptToFile(QString plainPath, QString encryptedPath)
{
    QFile in(plainPath);
    if (!in.open(QIODevice::ReadOnly))
        throw std::runtime_error((QStringLiteral("cannot read ") + plainPath + QStringLiteral(": ") + in.errorString()).toStdString());
    const QByteArray plain = in.readAll();
    const QByteArray key = AppConfig::storageKey();
    const unsigned char iv[16] = {};

    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    // PKCS#7 padding adds 1 to 16 bytes, so 16 spare bytes are enough: 30 plain bytes give 32, and
    // 32 give 48.
    QByteArray out(plain.size() + 16, Qt::Uninitialized);
    int n1 = 0;
    int n2 = 0;
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr,
                                   reinterpret_cast<const unsigned char *>(key.constData()), iv) != 1
        || EVP_EncryptUpdate(ctx.get(), reinterpret_cast<unsigned char *>(out.data()), &n1,
                             reinterpret_cast<const unsigned char *>(plain.constData()), int(plain.size())) != 1
        || EVP_EncryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char *>(out.data()) + n1, &n2) != 1)
        throw std::runtime_error("encryption failed");
    out.resize(n1 + n2);

    QFile file(encryptedPath);
    // write may only fill QFile's buffer. The flush brings out a disk error while it can still be
    // thrown; the close in the destructor reports nothing.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(out) != out.size() || !file.flush())
        throw std::runtime_error((QStringLiteral("cannot write ") + encryptedPath + QStringLiteral(": ") + file.errorString()).toStdString());
    co_return;
}

} // namespace lumora
