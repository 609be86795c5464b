#include "font_warmup.h"

#include <fontconfig/fontconfig.h>
#include <thread>

namespace lumora {

void warmFontConfiguration()
{
    // Detached: it owns nothing of ours, and a process that ends first
    // loses nothing.
    std::thread([] { FcInit(); }).detach();
}

} // namespace lumora
