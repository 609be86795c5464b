#pragma once

#include <QByteArray>
#include <QString>
#include <qcoro/qcorotask.h>
#include <stdexcept>

namespace lumora {

// Bytes that are not a valid stored file: a length that is not a whole number
// of cipher blocks, a bad padding (wrong key or damaged file), or a key of the
// wrong size.
class CryptoError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Downloaded audio is kept encrypted: the whole file is AES-256-CBC of the
// whole MP3 with PKCS#7 padding, a zero initialisation vector and the build's
// storage key, nothing else. Identical audio gives identical files.
//
// Every write goes to a temporary file in the target's folder and is renamed
// over the target, so no reader (the reuse rule of decryptToTemp included)
// ever sees a half-written file. Errors are thrown: CryptoError for bad input,
// FileError for read and write failures; nothing is written then.
namespace DecryptUtil {

// Encrypts the bytes and replaces the target; the target's folder must exist.
QCoro::Task<void> encryptToFile(QByteArray data, QString targetPath);

// Decrypts the whole source into the target (folders created as needed) and
// gives the target's path.
QCoro::Task<QString> decryptToFile(QString sourcePath, QString targetPath);

// "<temporary directory>/<fileName>": reused unchanged when it exists and is
// not empty, otherwise decrypted from the source. The name must be a plain
// file name (no folder separators, not "." or ".."); other names throw
// FileError.
QCoro::Task<QString> decryptToTemp(QString sourcePath, QString fileName);

// The same work, blocking the calling thread. Safe on any thread.
void encryptToFileSync(const QByteArray &data, const QString &targetPath, const QByteArray &key);
void decryptToFileSync(const QString &sourcePath, const QString &targetPath, const QByteArray &key);

// Whether a stored file can be a whole one: its length is a positive
// multiple of 16 and its last block carries a valid padding under the key.
// Reads 32 bytes; catches cut, zeroed and foreign files without decrypting.
bool looksWhole(const QString &storedPath, const QByteArray &key);
bool looksWhole(const QString &storedPath); // with the build's key

// The cipher itself, over whole byte strings.
QByteArray encrypt(const QByteArray &plain, const QByteArray &key);
QByteArray decrypt(const QByteArray &cipher, const QByteArray &key);

// Whether a decryptToTemp name stays inside the temporary folder.
bool isPlainFileName(const QString &fileName);

} // namespace DecryptUtil
} // namespace lumora
