#pragma once

#include "catalogue/solved_case.h"

#include <sys/types.h>

#include <QJsonObject>

#include <optional>
#include <string>
#include <vector>

namespace catalogue {

// One kept case: when it was solved (local time, ISO 8601 with its offset) and what it was.
struct HistoryEntry {
    std::string time;
    SolvedCase solved;
};

// The history of solved cases, kept across runs in <XDG state home>/qiaojiang/history, one JSON
// object a line (JSON Lines: a person can read it, and a later version can add fields); the newest
// kHistoryLimit entries are kept, the oldest dropped. A case is added by appending its line in one write,
// so that a crash or a full disk never touches the lines before it; a line that cannot be read
// (cut short, or garbage) is skipped. Several copies of the program may add at once: appends take
// the file's lock shared, and a rewrite (dropping the oldest, or one entry's cases) takes it alone
// and starts from what the file holds then, never from what this object last saw. A link in the
// file's place is replaced by a file of our own, never written through. With no home folder
// there is no file and nothing is kept. Failures are silent: the calculator works the same
// without its history.
class History {
public:
    static constexpr std::size_t kHistoryLimit = 1000;
    // The file is trimmed to the newest kHistoryLimit cases once it holds this many lines more,
    // so that a solve does not rewrite the whole file each time.
    static constexpr std::size_t kTrimSlack = 100;
    // Only the newest part of a file beyond this size is read: kHistoryLimit lines are some
    // hundreds of kilobytes, anything far larger was not written by us alone.
    static constexpr std::size_t kReadBound = 64u << 20;

    // The standard file, or nothing when there is no home folder. A history that an earlier
    // version kept in <XDG data home>/qiaojiang/history is moved there first, if there is none.
    static std::optional<std::string> standardFile();

    explicit History(std::optional<std::string> file = standardFile());

    void add(const SolvedCase& solved);
    // The kept entries, newest first; of one catalogue entry only, when one is given.
    std::vector<HistoryEntry> entries(const std::string& entry = {}) const;
    // Forgets every case of one catalogue entry.
    void clear(const std::string& entry);

private:
    // Rewrites the file under its lock from what it holds, keeping the newest kHistoryLimit
    // entries that `keep` accepts.
    template <class Keep> void rewrite(Keep keep);

    std::optional<std::string> m_file;
    // What this object last knew of the file, so that adding a case needs no reading: its
    // identity and size after our last append, and its lines then.
    struct Known {
        dev_t dev = 0;
        ino_t ino = 0;
        off_t size = -1;
        std::size_t lines = 0;
    } m_known;
};

// One case as the file keeps it: time, entry, and the lists names, typed and results.
QJsonObject toJson(const HistoryEntry& entry);

// One line of the history for a person: time, entry, the given rows, the results.
std::string describe(const HistoryEntry& entry);

} // namespace catalogue
