#include "base/answer_aside.h"

#include <system_error>
#include <thread>

namespace base {

std::shared_ptr<AnswerAside> AnswerAside::ask(std::function<bool()> question,
                                              std::function<void(bool)> late) {
    auto aside = std::make_shared<AnswerAside>();
    aside->m_late = std::move(late);
    auto answer = [aside, question = std::move(question)] {
        const bool yes = question();
        std::unique_lock lock(aside->m_mutex);
        aside->m_answer = yes;
        aside->m_answered.notify_all();
        if (aside->m_gaveUp) {
            lock.unlock();
            if (aside->m_late)
                aside->m_late(yes);
        }
    };
    try {
        std::thread(answer).detach();
    } catch (const std::system_error&) {
        answer(); // no thread to be had: asked here, then
    }
    return aside;
}

std::optional<bool> AnswerAside::waitFor(std::chrono::milliseconds budget) {
    std::unique_lock lock(m_mutex);
    if (!m_answered.wait_for(lock, budget, [this] { return m_answer.has_value(); }))
        m_gaveUp = true;
    return m_answer;
}

} // namespace base
