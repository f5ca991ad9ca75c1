#include "desktop/gio_calls.h"

#include <dlfcn.h>

namespace platform::gio {

namespace {

Calls* lookUp() {
    // Never closed: the functions stay in use until the program ends.
    void* library = dlopen("libgio-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return nullptr;
    static Calls found;
#define QJ_GIO_LOOK_UP(name)                                                                                 \
    found.name = reinterpret_cast<decltype(found.name)>(dlsym(library, #name));                              \
    if (!found.name)                                                                                         \
        return nullptr;
    QJ_GIO_CALLS(QJ_GIO_LOOK_UP)
#undef QJ_GIO_LOOK_UP
    return &found;
}

} // namespace

const Calls* calls() {
    static const Calls* const loaded = lookUp();
    return loaded;
}

} // namespace platform::gio
