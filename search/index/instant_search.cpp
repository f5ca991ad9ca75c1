#include "search/index/instant_search.h"

#include "search/index/index_watcher.h"
#include "search/index/kept_index.h"

#include <malloc.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace search {

struct InstantSearch::State : std::enable_shared_from_this<InstantSearch::State> {
    std::function<void(const InstantStatus&)> onStatus;
    std::function<void(InstantAnswer)> onAnswer;
    std::optional<std::string> store;

    std::mutex mutex;
    std::condition_variable wake;
    bool quit = false;
    std::string wantedFolder; // under mutex
    bool openWanted = false;
    bool smartLikely = false; // under mutex: what smart queries need of the names is read at once
    bool closeWanted = false;
    std::optional<IndexQuery> question;
    std::uint64_t asked = 0;
    std::atomic<bool> cancel{false}; // the query running has been overtaken
    std::atomic<bool> going{true};   // false once the owner has gone
    std::mutex telling;              // held while a callback runs, and by the owner as it goes
    // The first index of a folder is read on a thread of its own, so that questions are answered
    // meanwhile from the part read so far. Under mutex: the build's own flag (false once it is
    // no longer wanted), the newest part, and the index once read.
    std::shared_ptr<std::atomic<bool>> building;
    std::shared_ptr<const FolderIndex> part;
    bool partNew = false;
    std::optional<FreshIndex> built;

    // The thread's own.
    std::string folder;
    std::shared_ptr<const FolderIndex> index;
    std::unique_ptr<IndexWatcher> watcher;
    bool network = false;
    std::int64_t checkedAtNs = 0;
    bool kept = true;                             // the last index read or changed was written to the store
    bool smart = false;                           // smartLikely, as the last open() said
    std::shared_ptr<const FolderIndex> partIndex; // what a question is answered from meanwhile
    std::optional<IndexQuery> lastQuestion;       // answered again as the index grows
    std::uint64_t lastNumber = 0;

    void tellStatus(bool reading = false, std::uint64_t names = 0) {
        InstantStatus status;
        status.building = reading;
        status.names = reading ? names : (index ? index->view().fileCount() : 0);
        status.checkedAtNs = reading ? 0 : checkedAtNs;
        status.kept = reading || kept;
        tell(status);
    }
    void tell(const InstantStatus& status) {
        std::lock_guard lock(telling);
        if (going.load())
            onStatus(status);
    }

    // Reads the first index of the folder on a thread of its own (owning what it uses), telling
    // its progress and its parts; the index read is taken up by the thread that answers.
    void startBuild(std::unique_lock<std::mutex>& lock) {
        auto flag = std::make_shared<std::atomic<bool>>(true);
        building = flag;
        part.reset();
        partNew = false;
        built.reset();
        lock.unlock();
        partIndex.reset();
        std::thread([self = shared_from_this(), flag, folder = folder] {
            std::atomic<bool>& wanted = *flag;
            FreshIndex fresh = freshIndex(
                folder, wanted, self->store,
                [&](std::uint64_t names) {
                    if (wanted.load())
                        self->tell({true, names, 0, true});
                },
                [&](std::shared_ptr<const FolderIndex> read) {
                    std::lock_guard lock(self->mutex);
                    if (self->building != flag)
                        return;
                    self->part = std::move(read);
                    self->partNew = true;
                    self->wake.notify_all();
                });
            std::lock_guard lock(self->mutex);
            if (self->building != flag)
                return;
            self->built = std::move(fresh);
            self->wake.notify_all();
        }).detach();
        lock.lock();
    }

    // With mutex held: no build is wanted any more.
    void stopBuild() {
        if (building)
            *building = false;
        building.reset();
        part.reset();
        partNew = false;
        built.reset();
    }

    // Takes up the index just read, with mutex not held.
    void takeBuilt(FreshIndex fresh) {
        partIndex.reset();
        index = fresh.index;
        kept = fresh.saved;
        if (index) {
            watcher->watch(*index);
            // What changed while the tree was read, before its folder was watched.
            bringUpToDate(true);
        } else {
            folder.clear();
        }
        checkedAtNs = index ? realtimeNs() : 0;
        // Reading the tree took memory on many threads, in pieces the allocator keeps unless told.
        malloc_trim(0);
        tellStatus();
        prepareSmart();
    }

    // Reads what smart queries need of the index's names, when they are likely: at once rather
    // than at the next keystroke.
    void prepareSmart() {
        if (smart && index)
            index->nameTraits();
    }

    // Answers a question from the index, or while it is read from the part read so far.
    void answer(const IndexQuery& q, std::uint64_t number) {
        if (index)
            bringUpToDate(network);
        const std::shared_ptr<const FolderIndex> from = index ? index : partIndex;
        if (!from)
            return; // answered once a part has been read
        InstantAnswer answer{number, queryIndex(*from, q, &cancel), !index};
        if (answer.outcome.stopped)
            return;
        if (index)
            tellStatus();
        std::lock_guard told(telling);
        if (going.load())
            onAnswer(std::move(answer));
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

    // With mutex held (let go meanwhile).
    void takeUp(const std::string& wanted, std::unique_lock<std::mutex>& lock) {
        if (wanted == folder && (index || building)) {
            lock.unlock();
            if (index) {
                bringUpToDate(network);
                tellStatus();
                prepareSmart();
            }
            lock.lock();
            return;
        }
        stopBuild();
        lock.unlock();
        folder = wanted;
        index.reset();
        partIndex.reset();
        lastQuestion.reset();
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
            checkedAtNs = realtimeNs();
            tellStatus();
            prepareSmart();
            lock.lock();
            return;
        }
        lock.lock();
        startBuild(lock);
    }

    void run() {
        std::unique_lock lock(mutex);
        while (!quit) {
            const bool timed = network && index;
            const auto ready = [this] {
                return quit || openWanted || closeWanted || question.has_value() || partNew ||
                       built.has_value();
            };
            if (timed)
                wake.wait_for(lock, kNetworkCheck, ready);
            else
                wake.wait(lock, ready);
            if (quit)
                return;
            if (closeWanted) {
                closeWanted = false;
                stopBuild();
                lock.unlock();
                index.reset();
                partIndex.reset();
                lastQuestion.reset();
                watcher.reset();
                folder.clear();
                lock.lock();
                continue;
            }
            if (openWanted) {
                openWanted = false;
                smart = smartLikely;
                const std::string wanted = wantedFolder;
                takeUp(wanted, lock);
                continue;
            }
            if (!question && partNew) {
                // More of the tree read: the last question is answered again from it.
                partNew = false;
                partIndex = part;
                const bool again = lastQuestion.has_value();
                cancel = false;
                lock.unlock();
                if (again)
                    answer(*lastQuestion, lastNumber);
                lock.lock();
                continue;
            }
            if (question) {
                IndexQuery q = std::move(*question);
                question.reset();
                const std::uint64_t number = asked;
                cancel = false;
                if (partNew) {
                    partNew = false;
                    partIndex = part;
                }
                lock.unlock();
                lastQuestion = q;
                lastNumber = number;
                answer(q, number);
                lock.lock();
                continue;
            }
            if (built) {
                // The whole index: the last question is answered again from it.
                FreshIndex fresh = std::move(*built);
                built.reset();
                building.reset();
                part.reset();
                partNew = false;
                const bool again = lastQuestion && !question;
                if (again)
                    cancel = false;
                lock.unlock();
                takeBuilt(std::move(fresh));
                if (again)
                    answer(*lastQuestion, lastNumber);
                lock.lock();
                continue;
            }
            // A while without questions on a share: looked at again.
            lock.unlock();
            bringUpToDate(true);
            tellStatus();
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
        m_state->stopBuild();
        m_state->wake.notify_all();
    }
    // Once this returns no callback runs, nor will: the thread looks at `going` under this lock.
    std::lock_guard told(m_state->telling);
}

void InstantSearch::open(const std::string& folder, bool smart) {
    std::lock_guard lock(m_state->mutex);
    m_state->wantedFolder = folder;
    m_state->smartLikely = smart;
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
