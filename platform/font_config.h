#pragma once

#include <functional>
#include <memory>
#include <thread>

class QObject;

namespace platform {

// The font configuration (fontconfig's files, folders and caches), read on a thread of its own
// while the first window is built and shown. Qt reads it the first time a text is measured or
// drawn, which for the main window is while its first frame is drawn, after the window is up:
// some 9 ms of that frame. fontconfig makes its configuration safely from any thread, and Qt takes
// the one made here as the current one.
//
// Made once the application object is, where the kept text fits serve (else it is read with them,
// on their thread, as the texts are then measured while the window is built). Read while that
// object was made, it slowed it by 2-3 ms, as both load libraries and files at once: main window
// mapped, 30-40 starts beside a bare window in an order turned each round, 40.2 -> 36.3 ms with a
// session bus and 38.3 -> 37.3 ms without, the first frame as soon.
//
// Waited for (fontConfigurationNeeded()) as the first widget is painted; before then by a text
// fitted afresh and by a request for a window (whose layouts measure texts, and which changes the
// environment: fontconfig reads it as it goes); at the latest when it goes. Were Qt to read the
// configuration itself meanwhile, fontconfig would keep one of the two: time lost, nothing worse.
class FontConfigurationReading {
public:
    // `read` stands in for fontconfig's reading, for tests.
    explicit FontConfigurationReading(std::function<void()> read = {});
    ~FontConfigurationReading();
    FontConfigurationReading(const FontConfigurationReading&) = delete;
    FontConfigurationReading& operator=(const FontConfigurationReading&) = delete;

    void wait();

private:
    std::thread m_reading;
    std::unique_ptr<QObject> m_firstPaint; // waits as the first widget is painted
    bool m_firstPaintWatched = false;
};

// Waits for the reading under way, if any. On the main thread only.
void fontConfigurationNeeded();

// Reads the font configuration on the calling thread, as the reading above does.
void readFontConfiguration();

} // namespace platform
