#pragma once

namespace lumora {

// Reads the system's font configuration on a worker thread while the rest
// of the start runs. The first text laid out would otherwise read it (some
// sixty files and the font caches) on the way to the first frame. A reader
// that comes first makes its own; this one then takes its place.
void warmFontConfiguration();

// The same on the calling thread: the system's configuration, less the web
// copies of the icon font, made the process's current one. False when the
// configuration cannot be read (the process keeps whatever it had).
bool loadFontConfiguration();

} // namespace lumora
