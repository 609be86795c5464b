/*
 * Runs AES-256-CBC over data that arrives in pieces, in one direction per object. The constructor
 * fixes key and direction, update() takes the pieces in order, and a single finish() ends the
 * stream. The OpenSSL context carries the chaining state and any incomplete block from one call to
 * the next.
 */
#include "crypto/stream_cipher.h"

#include "crypto/decrypt_util.h"

#include <openssl/err.h>
#include <openssl/evp.h>

#include <limits>

namespace lumora {

namespace {
constexpr int kBlock = 16;
constexpr int kKeyLength = 32;
} // namespace

struct StreamCipher::Context
{
    EVP_CIPHER_CTX *ctx = nullptr;
    bool encrypting = true;
    QByteArray out;
    ~Context() { EVP_CIPHER_CTX_free(ctx); }
};

StreamCipher::StreamCipher(const QByteArray &key, Mode mode)
    : m_ctx(std::make_unique<Context>())
{
    if (key.size() != kKeyLength)
        throw CryptoError("storage key must be 32 bytes");
    m_ctx->encrypting = mode == Mode::encrypt;
    m_ctx->ctx = EVP_CIPHER_CTX_new();
    if (!m_ctx->ctx)
        throw CryptoError("cannot create cipher context");
    const unsigned char iv[kBlock] = {};
    const auto *k = reinterpret_cast<const unsigned char *>(key.constData());
    if (EVP_CipherInit_ex(m_ctx->ctx, EVP_aes_256_cbc(), nullptr, k, iv, m_ctx->encrypting ? 1 : 0) != 1)
        throw CryptoError("cannot initialise AES-256-CBC");
}

StreamCipher::~StreamCipher() = default;

QByteArrayView StreamCipher::update(QByteArrayView input)
{
    QByteArray &out = m_ctx->out;
    out.resize(0); // keeps the capacity
    const auto *in = reinterpret_cast<const unsigned char *>(input.data());
    qsizetype left = input.size();
    // EVP takes int lengths; large pieces go through in slices.
    constexpr qsizetype kSlice = 1 << 24;
    while (left > 0) {
        const int n = int(std::min(left, kSlice));
        const qsizetype at = out.size();
        // An update can return more than it takes in, because bytes held from earlier calls come
        // out too: with 10 held, encrypting 22 more yields 32. The spare block covers that.
        out.resize(at + n + kBlock);
        int len = 0;
        if (EVP_CipherUpdate(m_ctx->ctx, reinterpret_cast<unsigned char *>(out.data() + at), &len, in, n) != 1)
            throw CryptoError("cipher update failed");
        out.truncate(at + len);
        in += n;
        left -= n;
    }
    return out;
}

QByteArray StreamCipher::finish()
{
    // Encrypting 20 bytes gives 16 from update() and 16 here; decrypting those 32 gives 16 and
    // then 4.
    QByteArray out(kBlock, Qt::Uninitialized);
    int len = 0;
    if (EVP_CipherFinal_ex(m_ctx->ctx, reinterpret_cast<unsigned char *>(out.data()), &len) != 1) {
        // Otherwise the failure would stay in this thread's OpenSSL error queue and could be taken
        // for a later call's.
        ERR_clear_error();
        throw CryptoError(m_ctx->encrypting ? "cipher final failed" : "bad padding: wrong key or damaged file");
    }
    out.truncate(len);
    return out;
}

} // namespace lumora
