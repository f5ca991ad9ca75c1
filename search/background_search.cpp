#include "search/background_search.h"

namespace search {

BackgroundSearch::~BackgroundSearch() {
    stop();
    join();
}

void BackgroundSearch::join() {
    if (m_thread.joinable())
        m_thread.join();
}

bool BackgroundSearch::start(const std::string& startFolder, const std::string& text, bool smart,
                             std::function<void()> onFinished) {
    if (m_thread.joinable() && !m_finished)
        return false;
    join();
    m_searching = true;
    m_finished = false;
    {
        std::lock_guard lock(m_mutex);
        m_currentFolder = startFolder;
        m_outcome = {};
    }
    m_thread = std::thread([this, startFolder, text, smart, onFinished = std::move(onFinished)] {
        WalkOptions options;
        options.smart = smart;
        options.onFolder = [this](const std::string& folder) {
            std::lock_guard lock(m_mutex);
            m_currentFolder = folder;
        };
        WalkOutcome outcome = walkFolders(startFolder, text, m_searching, options);
        {
            std::lock_guard lock(m_mutex);
            m_outcome = std::move(outcome);
        }
        m_searching = false;
        m_finished = true;
        if (onFinished)
            onFinished();
    });
    return true;
}

std::string BackgroundSearch::currentFolder() const {
    std::lock_guard lock(m_mutex);
    return m_currentFolder;
}

WalkOutcome BackgroundSearch::takeOutcome() {
    join();
    std::lock_guard lock(m_mutex);
    return std::move(m_outcome);
}

} // namespace search
