#include "search/walk/background_search.h"

namespace search {

BackgroundSearch::~BackgroundSearch() {
    stop();
    if (!m_thread.joinable())
        return;
    {
        std::unique_lock lock(m_run->mutex);
        if (!m_run->ended.wait_for(lock, kGrace, [this] { return m_run->threadEnded; })) {
            leave();
            return;
        }
    }
    m_thread.join();
}

bool BackgroundSearch::start(const std::string& startFolder, const std::string& text, bool smart,
                             std::function<void()> onFinished) {
    WalkOptions options;
    options.smart = smart;
    return start(startFolder, text, std::move(options), std::move(onFinished));
}

bool BackgroundSearch::start(const std::string& startFolder, const std::string& text, WalkOptions given,
                             std::function<void()> onFinished) {
    if (m_run && !m_run->finished)
        return false;
    if (m_thread.joinable())
        m_thread.join();
    auto run = std::make_shared<Run>();
    run->currentFolder = startFolder;
    m_run = run;
    m_thread = std::thread([run, hook = m_hook, startFolder, text, options = std::move(given),
                            onFinished = std::move(onFinished)]() mutable {
        options.onFolder = [&run, &hook](const std::string& folder) {
            {
                std::lock_guard lock(run->mutex);
                run->currentFolder = folder;
            }
            if (hook)
                hook(folder);
        };
        options.onSettled = [&run](std::span<const SearchResult> settled) {
            std::lock_guard lock(run->mutex);
            run->settled.insert(run->settled.end(), settled.begin(), settled.end());
        };
        WalkOutcome outcome = walkFolders(startFolder, text, run->searching, options);
        std::lock_guard lock(run->mutex);
        run->threadEnded = true;
        run->ended.notify_all();
        if (run->leftBehind)
            return; // nobody waits for it any more
        run->outcome = std::move(outcome);
        run->searching = false;
        run->finished = true;
        // Under the lock: whoever leaves this walk behind waits for this call to be over.
        if (onFinished)
            onFinished();
    });
    return true;
}

void BackgroundSearch::stop() {
    if (!m_run || !m_run->searching)
        return;
    std::lock_guard lock(m_run->mutex);
    m_run->stoppedAt = std::chrono::steady_clock::now();
    m_run->searching = false;
}

std::string BackgroundSearch::currentFolder() const {
    if (!m_run)
        return {};
    std::lock_guard lock(m_run->mutex);
    return m_run->currentFolder;
}

std::vector<SearchResult> BackgroundSearch::takeSettled() {
    std::vector<SearchResult> out;
    if (m_run) {
        std::lock_guard lock(m_run->mutex);
        out.swap(m_run->settled);
    }
    return out;
}

WalkOutcome BackgroundSearch::takeOutcome() {
    if (!m_run)
        return {};
    if (m_thread.joinable() && !m_run->leftBehind)
        m_thread.join();
    std::lock_guard lock(m_run->mutex);
    if (m_run->leftBehind) {
        WalkOutcome none;
        none.stopped = true;
        return none;
    }
    return std::move(m_run->outcome);
}

bool BackgroundSearch::leaveIfStuck(std::chrono::milliseconds grace) {
    if (!m_run || m_run->finished || m_run->searching)
        return false;
    std::lock_guard lock(m_run->mutex);
    if (m_run->threadEnded || std::chrono::steady_clock::now() - m_run->stoppedAt < grace)
        return false;
    leave();
    return true;
}

// With the run's lock held: the walk is not waited for any more.
void BackgroundSearch::leave() {
    m_run->leftBehind = true;
    m_run->finished = true;
    m_thread.detach();
}

} // namespace search
