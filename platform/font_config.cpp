#include "platform/font_config.h"

#include "platform/start_helpers.h"

#include <fontconfig/fontconfig.h>

#include <cstdlib>

namespace platform {

FontConfigurationReading::FontConfigurationReading() {
    if (!std::getenv("DESKTOP_STARTUP_ID"))
        m_reading = std::thread([] {
            giveWayToTheMainThread();
            FcInit();
        });
}

FontConfigurationReading::~FontConfigurationReading() {
    wait();
}

void FontConfigurationReading::wait() {
    if (m_reading.joinable())
        m_reading.join();
}

} // namespace platform
