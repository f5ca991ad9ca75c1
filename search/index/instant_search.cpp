#include "search/index/instant_search.h"

#include "search/index/index_watcher.h"
#include "search/index/kept_index.h"

#include <malloc.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace search {

struct InstantSearch::State {
    std::function<void(const InstantStatus&)> onStatus;
    std::function<void(InstantAnswer)> onAnswer;
    std::optional<std::string> store;

    std::mutex mutex;
    std::condition_variable wake;
    bool quit = false;
    std::string wantedFolder; // under mutex
    bool openWanted = false;
    bool closeWanted = false;
    std::optional<IndexQuery> question;
    std::uint64_t asked = 0;
    std::atomic<bool> cancel{false}; // the query running has been overtaken
    std::atomic<bool> going{true};   // false once the owner has gone
    std::mutex telling;              // held while a callback runs, and by the owner as it goes

    // The thread's own.
    std::string folder;
    std::shared_ptr<const FolderIndex> index;
    std::unique_ptr<IndexWatcher> watcher;
    bool network = false;
    std::int64_t checkedAtNs = 0;
    bool kept = true; // the last index read or changed was written to the store

    void tellStatus(bool building = false, std::uint64_t names = 0) {
        std::lock_guard lock(telling);
        if (!going.load())
            return;
        InstantStatus status;
        status.building = building;
        status.names = building ? names : (index ? index->view().fileCount() : 0);
        status.checkedAtNs = checkedAtNs;
        status.kept = kept;
        onStatus(status);
    }

    // Checks the index against the tree where the watches cannot vouch for it.
    void bringUpToDate(bool everything) {
        if (!index)
            return;
        watcher->takeEvents();
        if (!everything && watcher->quiet() && !index->volatileFolders())
            return;
        FreshIndex fresh = recheckIndex(
            index, going, store,
            everything ? std::function<bool(const FolderRecord&)>()
                       : [this](const FolderRecord& r) { return watcher->trusts(r); });
        if (!fresh.index)
            return;
        if (fresh.changed)
            kept = fresh.saved;
        watcher->checked();
        if (fresh.index != index) {
            index = fresh.index;
            watcher->watch(*index, &fresh.check.rereadFolders);
            malloc_trim(0);
        }
        checkedAtNs = realtimeNs();
    }

    void takeUp(const std::string& wanted) {
        if (wanted == folder && index) {
            bringUpToDate(network);
            tellStatus();
            return;
        }
        folder = wanted;
        index.reset();
        watcher = std::make_unique<IndexWatcher>();
        network = IndexWatcher::isNetworkFolder(folder);
        tellStatus(true, 0);
        IndexFault fault;
        std::shared_ptr<const FolderIndex> loaded = store ? loadIndex(*store, folder, &fault) : nullptr;
        if (loaded) {
            // Watched before it is checked, so that no change falls between the two.
            kept = true;
            index = loaded;
            watcher->watch(*index);
            bringUpToDate(true);
        } else {
            FreshIndex fresh =
                freshIndex(folder, going, store, [this](std::uint64_t names) { tellStatus(true, names); });
            index = fresh.index;
            kept = fresh.saved;
            if (index) {
                watcher->watch(*index);
                // What changed while the tree was read, before its folder was watched.
                bringUpToDate(true);
            }
        }
        if (!index)
            folder.clear();
        checkedAtNs = index ? realtimeNs() : 0;
        // Reading the tree took memory on many threads, in pieces the allocator keeps unless told.
        malloc_trim(0);
        tellStatus();
    }

    void run() {
        std::unique_lock lock(mutex);
        while (!quit) {
            const bool timed = network && index;
            const auto ready = [this] { return quit || openWanted || closeWanted || question.has_value(); };
            if (timed)
                wake.wait_for(lock, kNetworkCheck, ready);
            else
                wake.wait(lock, ready);
            if (quit)
                return;
            if (closeWanted) {
                closeWanted = false;
                lock.unlock();
                index.reset();
                watcher.reset();
                folder.clear();
                lock.lock();
                continue;
            }
            if (openWanted) {
                openWanted = false;
                const std::string wanted = wantedFolder;
                lock.unlock();
                takeUp(wanted);
                lock.lock();
                continue;
            }
            if (!question) {
                // A while without questions on a share: looked at again.
                lock.unlock();
                bringUpToDate(true);
                tellStatus();
                lock.lock();
                continue;
            }
            IndexQuery q = std::move(*question);
            question.reset();
            const std::uint64_t number = asked;
            cancel = false;
            lock.unlock();
            if (index) {
                bringUpToDate(network);
                InstantAnswer answer{number, queryIndex(*index, q, &cancel)};
                if (!answer.outcome.stopped) {
                    tellStatus();
                    std::lock_guard told(telling);
                    if (going.load())
                        onAnswer(std::move(answer));
                }
            }
            lock.lock();
        }
    }
};

InstantSearch::InstantSearch(std::function<void(const InstantStatus&)> onStatus,
                             std::function<void(InstantAnswer)> onAnswer, std::optional<std::string> store)
    : m_state(std::make_shared<State>()) {
    m_state->onStatus = std::move(onStatus);
    m_state->onAnswer = std::move(onAnswer);
    m_state->store = std::move(store);
    std::thread([state = m_state] { state->run(); }).detach();
}

InstantSearch::~InstantSearch() {
    {
        std::lock_guard lock(m_state->mutex);
        m_state->going = false;
        m_state->cancel = true;
        m_state->quit = true;
        m_state->wake.notify_all();
    }
    // Once this returns no callback runs, nor will: the thread looks at `going` under this lock.
    std::lock_guard told(m_state->telling);
}

void InstantSearch::open(const std::string& folder) {
    std::lock_guard lock(m_state->mutex);
    m_state->wantedFolder = folder;
    m_state->openWanted = true;
    m_state->closeWanted = false;
    m_state->wake.notify_all();
}

std::uint64_t InstantSearch::ask(const std::string& text, bool smart, std::size_t capacity) {
    IndexQuery query;
    query.text = text;
    query.smart = smart;
    query.capacity = capacity;
    return ask(std::move(query));
}

std::uint64_t InstantSearch::ask(IndexQuery query) {
    std::lock_guard lock(m_state->mutex);
    m_state->question = std::move(query);
    m_state->cancel = true;
    m_state->wake.notify_all();
    return ++m_state->asked;
}

void InstantSearch::close() {
    std::lock_guard lock(m_state->mutex);
    m_state->closeWanted = true;
    m_state->openWanted = false;
    m_state->question.reset();
    m_state->cancel = true;
    m_state->wake.notify_all();
}

} // namespace search
