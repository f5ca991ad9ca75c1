#pragma once

#include "search/folder_walk.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace search {

// Runs one walk on a thread of its own, so that a window stays responsive however large a
// folder is. The window asks for the folder being searched when it redraws, stops the walk with
// stop(), and is told through onFinished (on the walking thread) when the outcome is ready.
class BackgroundSearch {
public:
    BackgroundSearch() = default;
    BackgroundSearch(const BackgroundSearch&) = delete;
    BackgroundSearch& operator=(const BackgroundSearch&) = delete;
    ~BackgroundSearch();

    // Starts a walk; false while one is still running.
    bool start(const std::string& startFolder, const std::string& text, bool smart,
               std::function<void()> onFinished);
    void stop() { m_searching = false; }
    bool searching() const { return m_searching; }
    bool finished() const { return m_finished; }
    std::string currentFolder() const;
    // The outcome of the walk that finished; waits for the thread to end.
    WalkOutcome takeOutcome();

private:
    void join();

    std::thread m_thread;
    std::atomic<bool> m_searching{false};
    std::atomic<bool> m_finished{false};
    mutable std::mutex m_mutex;
    std::string m_currentFolder;
    WalkOutcome m_outcome;
};

} // namespace search
