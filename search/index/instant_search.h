#pragma once

// Answers a search from the index as the user types, on a thread of its own: the index of the
// start folder is loaded (or built on another thread, with progress, the questions answered
// meanwhile from the part read so far) and watched; each text asked replaces the one
// before, whose query is cancelled; before a query whatever the watches cannot vouch for is
// checked, and on a network share the whole index, also every 30 s while nothing is asked.
// What it finds is told through the callbacks, on its thread, never after this object has gone.
// Told to go while a look at a
// folder does not come back (a share whose server has gone), its thread is left behind, owning
// what it uses, and tells nobody.

#include "search/index/folder_index.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace search {

struct InstantStatus {
    bool building = false;        // the first index of the folder is being read
    std::uint64_t names = 0;      // names held (read so far while building)
    std::int64_t checkedAtNs = 0; // when it was last known to be the tree's, on the realtime clock
    bool kept = true;             // the kept file is the index as it is (none could be written)
};

struct InstantAnswer {
    std::uint64_t number = 0; // of the question it answers, as ask() returned it
    WalkOutcome outcome;
    // From the part of the tree read so far, while the first index is read (the folders first in
    // the walk's order); answered again as more is read, and once it is all.
    bool partial = false;
};

class InstantSearch {
public:
    static constexpr std::chrono::seconds kNetworkCheck{30};

    InstantSearch(std::function<void(const InstantStatus&)> onStatus,
                  std::function<void(InstantAnswer)> onAnswer, std::optional<std::string> store);
    ~InstantSearch();
    InstantSearch(const InstantSearch&) = delete;
    InstantSearch& operator=(const InstantSearch&) = delete;

    // Takes up the index of `folder` (raw bytes, ending with '/'), checked at once; again for the
    // same folder, only checks it (the window shown again). `smart`: the questions are likely to
    // be smart ones, so what those need of each name is read as soon as the index is.
    void open(const std::string& folder, bool smart = false);
    // Asks for the results of a text; the number the answer will carry. A query still running for
    // an earlier text is cancelled and never answered.
    std::uint64_t ask(const std::string& text, bool smart, std::size_t capacity = kResultCapacity);
    // The same for a whole query (with folders left out).
    std::uint64_t ask(IndexQuery query);
    // Lets the watches and the index go (the box turned off, the window hidden); the kept file stays.
    void close();

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace search
