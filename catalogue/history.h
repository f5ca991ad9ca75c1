#pragma once

#include "catalogue/solved_case.h"

#include <optional>
#include <string>
#include <vector>

namespace catalogue {

// One kept case: when it was solved (local time, ISO 8601 with its offset) and what it was.
struct HistoryEntry {
    std::string time;
    SolvedCase solved;
};

// The history of solved cases, kept across runs in <XDG data home>/qiaojiang/history, one JSON
// object a line (JSON Lines: a person can read it, and a later version can add fields), at most
// kHistoryLimit entries, the oldest dropped. A case is added by appending its line in one write,
// so that a crash or a full disk never touches the lines before it; a line that cannot be read
// (cut short, or garbage) is skipped. With no home folder there is no file and nothing is kept.
// Failures are silent: the calculator works the same without its history.
class History {
public:
    static constexpr std::size_t kHistoryLimit = 1000;

    // The standard file, or nothing when there is no home folder.
    static std::optional<std::string> standardFile();

    explicit History(std::optional<std::string> file = standardFile());

    void add(const SolvedCase& solved);
    // The kept entries, newest first; of one catalogue entry only, when one is given.
    std::vector<HistoryEntry> entries(const std::string& entry = {}) const;
    // Forgets every case of one catalogue entry.
    void clear(const std::string& entry);

private:
    // The newest kHistoryLimit entries that can be read, oldest first; `lines` counts every line.
    std::vector<HistoryEntry> read(std::size_t* lines = nullptr) const;
    bool rewrite(const std::vector<HistoryEntry>& oldestFirst) const;

    std::optional<std::string> m_file;
    // What this object last knew the file to hold, so that adding a case needs no reading.
    bool m_loaded = false;
    std::vector<HistoryEntry> m_kept;
    std::size_t m_lines = 0;
};

// One line of the history for a person: time, entry, the given rows, the results.
std::string describe(const HistoryEntry& entry);

} // namespace catalogue
