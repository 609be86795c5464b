#pragma once

#include <QString>

namespace lumora {

// Where the program keeps and finds its files. Each folder can be moved with
// an environment variable, which the tests and the demo use to stay hermetic:
// LUMORA_DATA_DIR, LUMORA_CACHE_DIR, LUMORA_CONFIG_DIR, LUMORA_ASSETS_DIR.
namespace AppPaths {

// The documents folder: database, downloads, lyrics. Created on demand.
QString dataDir();
// The private temporary folder (mode 0700): decrypted and stream copies.
QString tempDir();
// Folder of the settings file.
QString configDir();
// Shipped assets, read-only: LUMORA_ASSETS_DIR, else the build tree when run
// from it, else share/lumora/assets of the install the program runs from.
QString assetsDir();
// The user's own assets (an imported Bible), which take precedence.
QString userAssetsDir();
// An asset by its relative path ("bible/GEN.usx"): the user's copy when there
// is one, else the shipped one. Empty when neither exists.
QString findAsset(const QString &relativePath);

// Creates the folder (and parents) when missing; true when it exists after.
bool ensureDir(const QString &path);

} // namespace AppPaths
} // namespace lumora
