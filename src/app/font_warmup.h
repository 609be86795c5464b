#pragma once

namespace lumora {

// Reads the system's font configuration on a worker thread while the rest
// of the start runs. The first text laid out would otherwise read it (some
// sixty files and the font caches) on the way to the first frame. Reading
// it twice is harmless: the later reader takes the one already made.
void warmFontConfiguration();

} // namespace lumora
