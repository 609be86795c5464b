#include "font_warmup.h"

#include <fontconfig/fontconfig.h>
#include <thread>

namespace lumora {

namespace {

// The icon font's package installs the same font as TrueType, WOFF and
// WOFF2, and Qt opens whichever it met last: the WOFF2 copy, whose glyphs
// must be decompressed (Brotli) on every start before the first icon is
// drawn. Without the web copies it opens the TrueType one directly.
constexpr char kWithoutWebCopies[] = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <selectfont>
    <rejectfont>
      <glob>/usr/share/fonts/woff/material-design-icons-iconfont/*</glob>
    </rejectfont>
  </selectfont>
</fontconfig>
)";

} // namespace

bool loadFontConfiguration()
{
    FcConfig *config = FcInitLoadConfig();
    if (!config)
        return false;
    // A rule the library cannot read leaves the system's configuration as it is.
    FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8 *>(kWithoutWebCopies), FcFalse);
    const bool made = FcConfigBuildFonts(config) && FcConfigSetCurrent(config);
    // The library holds its own reference to its current configuration.
    FcConfigDestroy(config);
    return made;
}

void warmFontConfiguration()
{
    // Detached: it owns nothing of ours, and a process that ends first
    // loses nothing.
    std::thread([] { loadFontConfiguration(); }).detach();
}

} // namespace lumora
