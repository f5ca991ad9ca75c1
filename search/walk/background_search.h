#pragma once

#include "search/walk/folder_walk.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace search {

// Runs one walk on a thread of its own, so that a window stays responsive however large a
// folder is. The window asks for the folder being searched when it redraws, stops the walk with
// stop(), and is told through onFinished (on the walking thread) when the outcome is ready.
//
// A walk can wait on a system call that does not come back (a folder on a share whose server
// has gone): told to stop, it then does not end. Such a walk is left behind rather than waited
// for (leaveIfStuck, and at the end of this object): its thread owns what it uses, ends when
// the system gives up, and tells nobody.
class BackgroundSearch {
public:
    BackgroundSearch() = default;
    BackgroundSearch(const BackgroundSearch&) = delete;
    BackgroundSearch& operator=(const BackgroundSearch&) = delete;
    // Stops the walk and waits for it a moment (kGrace); a walk that is stuck is left behind.
    ~BackgroundSearch();

    static constexpr std::chrono::milliseconds kGrace{1000};

    // Starts a walk; false while one is still running.
    bool start(const std::string& startFolder, const std::string& text, bool smart,
               std::function<void()> onFinished);
    // The same with the walk's options (smart matching, the kind, folders left out); its hooks
    // are this object's.
    bool start(const std::string& startFolder, const std::string& text, WalkOptions options,
               std::function<void()> onFinished);
    void stop();
    bool searching() const { return m_run && m_run->searching; }
    bool finished() const { return !m_run || m_run->finished; }
    std::string currentFolder() const;
    // The results settled since the last call, in order, while the walk runs (see
    // WalkOptions::onSettled); the outcome holds them all again at the end.
    std::vector<SearchResult> takeSettled();
    // The outcome of the walk that finished; waits for the thread to end. Nothing, marked
    // stopped, for a walk that was left behind.
    WalkOutcome takeOutcome();
    // A walk told to stop at least `grace` ago that has not ended is left behind: it counts as
    // finished from now on, and its onFinished is not called. True when it was left just now.
    bool leaveIfStuck(std::chrono::milliseconds grace);
    // Told each folder as the walk enters it, on the walking thread (for tests).
    void setFolderHook(std::function<void(const std::string&)> hook) { m_hook = std::move(hook); }

private:
    // What the walking thread shares with this object; it keeps it as long as it runs.
    struct Run {
        std::atomic<bool> searching{true};
        std::atomic<bool> finished{false};
        std::mutex mutex;
        std::condition_variable ended;
        bool threadEnded = false;
        bool leftBehind = false;
        std::string currentFolder;
        std::vector<SearchResult> settled; // not yet taken
        WalkOutcome outcome;
        std::chrono::steady_clock::time_point stoppedAt{};
    };
    void leave(); // with the run's lock held

    std::shared_ptr<Run> m_run;
    std::thread m_thread;
    std::function<void(const std::string&)> m_hook;
};

} // namespace search
