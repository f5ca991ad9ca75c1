#pragma once

#include <thread>

namespace platform {

// The font configuration (fontconfig's files, folders and caches), read on a thread of its own
// while the application object is made. Qt reads it the first time a text is measured or drawn,
// which for the main window is while its first frame is drawn, after the window is up: some 9 ms
// of that frame. fontconfig makes its configuration safely from any thread, and Qt takes the one
// made here as the current one.
//
// fontconfig reads the environment as it goes, and nothing may change the environment meanwhile.
// Qt's X11 platform takes DESKTOP_STARTUP_ID out of it while the application object is made:
// where that is set (a start from a desktop's menu, under X11), Qt reads the configuration itself,
// as before.
//
// Waited for before the windows are built (wait()), so that nothing allocates on another thread
// while Qt's accessibility may fork to start a session bus, and at the latest when it goes.
class FontConfigurationReading {
public:
    FontConfigurationReading();
    ~FontConfigurationReading();
    FontConfigurationReading(const FontConfigurationReading&) = delete;
    FontConfigurationReading& operator=(const FontConfigurationReading&) = delete;

    void wait();

private:
    std::thread m_reading;
};

} // namespace platform
