#pragma once

#include <QString>
#include <qcoro/qcorotask.h>

namespace lumora {

// Stores a plain audio file encrypted with the build's storage key
// (AES-256-CBC, zero IV, PKCS#7), the format of the downloaded copies.
// Interim: the audio side's encrypted-file module replaces this one.
QCoro::Task<void> encryptToFile(QString plainPath, QString encryptedPath);

} // namespace lumora
