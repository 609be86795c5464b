/*
 * Loads libmpv at run time and resolves its client functions into a table of pointers, turning a
 * missing library or symbol into an error text. The first call of open does this work; later calls
 * share its outcome, so a failed load is not tried again.
 */
#include "audio/mpv_library.h"

#include <dlfcn.h>

namespace lumora {

namespace {

struct Opened
{
    MpvLibrary library;
    QString error;
    bool ok = false;
};

// F is deduced from the field, whose declared type must match the C function, since dlsym gives
// only an untyped address.
template <typename F> bool bind(void *handle, F &entry, const char *name, QString &error)
{
    entry = reinterpret_cast<F>(dlsym(handle, name));
    if (!entry)
        error = QStringLiteral("libmpv has no %1").arg(QString::fromLatin1(name));
    return entry != nullptr;
}

// The major version sits above the low 16 bits: 0x20001 >> 16 is 2, which gives libmpv.so.2.
Opened openOnce()
{
    Opened o;
    // The library's major version follows its client API's, which the
    // header this was built against names.
    const QByteArray name = "libmpv.so." + QByteArray::number(MPV_CLIENT_API_VERSION >> 16);
    // Kept open for the life of the process: players may live until exit.
    void *handle = dlopen(name.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        o.error
            = QStringLiteral("cannot open %1: %2").arg(QString::fromLatin1(name), QString::fromLocal8Bit(dlerror()));
        return o;
    }
    MpvLibrary &l = o.library;
    // The chain stops at the first missing symbol, so the error names that one and ok means every
    // pointer here is set.
    o.ok = bind(handle, l.create, "mpv_create", o.error) && bind(handle, l.initialize, "mpv_initialize", o.error)
           && bind(handle, l.terminateDestroy, "mpv_terminate_destroy", o.error)
           && bind(handle, l.setOptionString, "mpv_set_option_string", o.error)
           && bind(handle, l.setWakeupCallback, "mpv_set_wakeup_callback", o.error)
           && bind(handle, l.observeProperty, "mpv_observe_property", o.error)
           && bind(handle, l.waitEvent, "mpv_wait_event", o.error)
           && bind(handle, l.commandAsync, "mpv_command_async", o.error)
           && bind(handle, l.setPropertyAsync, "mpv_set_property_async", o.error)
           && bind(handle, l.getProperty, "mpv_get_property", o.error)
           && bind(handle, l.getPropertyString, "mpv_get_property_string", o.error)
           && bind(handle, l.free, "mpv_free", o.error) && bind(handle, l.errorString, "mpv_error_string", o.error);
    return o;
}

} // namespace

const MpvLibrary *MpvLibrary::open(QString *error)
{
    // Players start on worker threads; initialisation of a local static runs once, and concurrent
    // callers wait for it.
    static const Opened opened = openOnce();
    if (!opened.ok && error)
        *error = opened.error;
    return opened.ok ? &opened.library : nullptr;
}

} // namespace lumora
