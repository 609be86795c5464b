#pragma once

#include <QTest>

namespace lumora::test {

// Runs this test program again inside `dbus-run-session`, so everything it
// registers or asks on the session bus stays on a bus of its own that ends
// with it, whoever starts it (ctest or a developer's shell). Returns in the
// re-run program; exits when the re-run cannot be started.
void runOnPrivateSessionBus(int argc, char *argv[]);

} // namespace lumora::test

// QTEST_MAIN with the test moved onto a private session bus first.
#define LUMORA_TEST_MAIN_ON_PRIVATE_BUS(TestObject, Application)                                                       \
    int main(int argc, char *argv[])                                                                                   \
    {                                                                                                                  \
        lumora::test::runOnPrivateSessionBus(argc, argv);                                                              \
        Application app(argc, argv);                                                                                   \
        TestObject tc;                                                                                                 \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&tc, argc, argv);                                                                          \
    }
