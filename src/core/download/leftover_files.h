#pragma once

#include <QStringList>

namespace lumora::LeftoverFiles {

// Clears what an interrupted run left behind, once at start, before anything
// reads or writes these folders:
//   - "*.part" files of downloads and of stream and decrypted copies (a
//     write that never finished; the final names only ever hold whole files);
//   - the staging folder of a Bible import that never finished, an imported
//     Bible folder that is empty, and the previous text of an import that
//     stopped between its two renames (put back when the new one is missing).
// Gives the paths it removed or moved, each also logged.
QStringList cleanAtStart();

} // namespace lumora::LeftoverFiles
