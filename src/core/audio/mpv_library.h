#pragma once

#include <QString>
#include <mpv/client.h>

namespace lumora {

// libmpv, opened when the first player starts instead of linked into the
// program: it brings some two hundred libraries (decoders, filters, audio
// outputs) whose loading and binding took a third of a second before
// main() on every start. Opened on the players' start thread, that work
// runs beside the window's first frame. The entry points keep libmpv's own
// signatures.
struct MpvLibrary
{
    decltype(&mpv_create) create = nullptr;
    decltype(&mpv_initialize) initialize = nullptr;
    decltype(&mpv_terminate_destroy) terminateDestroy = nullptr;
    decltype(&mpv_set_option_string) setOptionString = nullptr;
    decltype(&mpv_set_wakeup_callback) setWakeupCallback = nullptr;
    decltype(&mpv_observe_property) observeProperty = nullptr;
    decltype(&mpv_wait_event) waitEvent = nullptr;
    decltype(&mpv_command_async) commandAsync = nullptr;
    decltype(&mpv_set_property_async) setPropertyAsync = nullptr;
    decltype(&mpv_get_property) getProperty = nullptr;
    decltype(&mpv_get_property_string) getPropertyString = nullptr;
    decltype(&mpv_free) free = nullptr;
    decltype(&mpv_error_string) errorString = nullptr;

    // Opens libmpv once per process (any thread; a second caller waits for
    // the first). Null when it cannot be opened or lacks an entry point;
    // `error` then says why.
    static const MpvLibrary *open(QString *error = nullptr);
};

} // namespace lumora
