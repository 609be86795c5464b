/*
 * Replaces the process with dbus-run-session running the same program and arguments, and uses an
 * environment variable to tell the second run from the first.
 */
#include "private_bus.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace lumora::test {

void runOnPrivateSessionBus(int argc, char *argv[])
{
    static const char kMarker[] = "LUMORA_TEST_PRIVATE_BUS";
    if (qEnvironmentVariable(kMarker) == QLatin1String("1"))
        return;
    // The variable survives execvp, so the second run returns above instead of starting yet
    // another.
    qputenv(kMarker, "1");
    // The test's own file, resolved here: inside dbus-run-session,
    // /proc/self/exe would be dbus-run-session's child.
    char self[4096] = {};
    // readlink adds no terminator; the zeroed last byte supplies it.
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) {
        std::perror("readlink /proc/self/exe");
        std::exit(1);
    }
    std::vector<char *> args;
    args.push_back(const_cast<char *>("dbus-run-session"));
    args.push_back(const_cast<char *>("--"));
    args.push_back(self);
    for (int i = 1; i < argc; ++i)
        args.push_back(argv[i]);
    args.push_back(nullptr);
    execvp(args[0], args.data());
    std::perror("dbus-run-session");
    std::exit(1);
}

} // namespace lumora::test
