#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace base {

// A yes-or-no question asked on a thread of its own, for questions that may not come back soon:
// about a folder on a network share whose server has gone (stat waits for ever there) or on a
// disk still spinning up (seconds). The asker waits as long as it cares to; an answer that comes
// after it stopped waiting goes to `late`, called on the question's thread. The question and
// `late` must own what they use: the thread may outlive whoever asked.
class AnswerAside {
public:
    static std::shared_ptr<AnswerAside> ask(std::function<bool()> question, std::function<void(bool)> late);

    // The answer, if it comes within `budget`; after that, it goes to `late` instead.
    std::optional<bool> waitFor(std::chrono::milliseconds budget);

private:
    std::mutex m_mutex;
    std::condition_variable m_answered;
    std::optional<bool> m_answer;
    bool m_gaveUp = false;
    std::function<void(bool)> m_late;
};

} // namespace base
