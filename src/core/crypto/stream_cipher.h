#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <memory>

namespace lumora {

// The stored-file cipher (AES-256-CBC, PKCS#7, zero vector) over a body that
// comes in pieces, so that a file is never held whole in memory. The output
// of all the pieces and of finish() together equals the whole-string cipher.
class StreamCipher
{
public:
    enum class Mode { encrypt, decrypt };

    // Throws CryptoError for a key that is not 32 bytes.
    StreamCipher(const QByteArray &key, Mode mode);
    ~StreamCipher();
    StreamCipher(const StreamCipher &) = delete;
    StreamCipher &operator=(const StreamCipher &) = delete;

    // The output of this piece, in a buffer the cipher keeps and reuses: valid
    // until the next call. A fresh buffer per piece cost more in page faults
    // than the cipher itself.
    QByteArrayView update(QByteArrayView input);
    // The last block; throws CryptoError on a bad padding (wrong key or a
    // damaged file) when decrypting.
    QByteArray finish();

private:
    struct Context;
    std::unique_ptr<Context> m_ctx;
};

} // namespace lumora
