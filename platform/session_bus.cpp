#include "platform/session_bus.h"

#include <QDBusConnection>
#include <QThread>

#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <thread>

namespace platform {

namespace {

std::thread& connecting() {
    static std::thread worker;
    return worker;
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kForkFromThreadSafe = false;
#else
constexpr bool kForkFromThreadSafe = true; // the C library's allocator is ready for it
#endif

// Whether D-Bus knows where the session bus is without starting one: from the environment, or at
// its usual place in the runtime folder. Starting one forks, and a fork from a thread while
// another allocates is safe only with allocators made for it.
bool busKnown() {
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address)
        return std::string(address).rfind("autolaunch:", 0) != 0;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat st;
    return runtime && *runtime && ::stat((std::string(runtime) + "/bus").c_str(), &st) == 0 &&
           S_ISSOCK(st.st_mode);
}

} // namespace

void connectToSessionBusEarly(const char* chosen) {
    const char* asked = chosen ? chosen : std::getenv("QT_QPA_PLATFORM");
    const std::string platform = asked ? asked : "";
    if (connecting().joinable() ||
        !(platform.empty() || platform.rfind("xcb", 0) == 0 || platform.rfind("wayland", 0) == 0) ||
        !(kForkFromThreadSafe || busKnown()))
        return;
    // Qt takes the first thread that asks for its thread data for the main one: this one, before
    // the connection's thread makes any object.
    QThread::currentThread();
    connecting() = std::thread([] { QDBusConnection::sessionBus(); });
}

bool busStartMayForkUnsafely() {
    return !kForkFromThreadSafe && !busKnown();
}

void sessionBusConnected() {
    if (connecting().joinable())
        connecting().join();
}

} // namespace platform
