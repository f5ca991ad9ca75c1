#include "catalogue/history.h"

#include "base/file_io.h"
#include "base/qt_text.h"
#include "base/unique_fd.h"
#include "base/xdg_paths.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace catalogue {

QJsonObject toJson(const HistoryEntry& e);

namespace {

using base::toQString;
using base::toUtf8;

QJsonArray array(const std::vector<std::string>& texts) {
    QJsonArray a;
    for (const std::string& t : texts)
        a.append(base::toQString(t));
    return a;
}

std::optional<std::vector<std::string>> texts(const QJsonValue& value) {
    if (!value.isArray())
        return std::nullopt;
    std::vector<std::string> out;
    for (const QJsonValue& v : value.toArray()) {
        if (!v.isString())
            return std::nullopt;
        out.push_back(base::toUtf8(v.toString()));
    }
    return out;
}

std::string line(const HistoryEntry& e) {
    return base::fromByteArray(QJsonDocument(toJson(e)).toJson(QJsonDocument::Compact)) + "\n";
}

std::optional<HistoryEntry> parse(const std::string& text) {
    QJsonParseError error{};
    QJsonDocument doc = QJsonDocument::fromJson(base::toByteArray(text), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    QJsonObject o = doc.object();
    auto names = texts(o.value(QStringLiteral("names")));
    auto typed = texts(o.value(QStringLiteral("typed")));
    auto results = texts(o.value(QStringLiteral("results")));
    if (!o.value(QStringLiteral("time")).isString() || !o.value(QStringLiteral("entry")).isString() ||
        !names || !typed || !results)
        return std::nullopt;
    // A case kept with its units says in which length unit; one without, or of an older version, not.
    return HistoryEntry{base::toUtf8(o.value(QStringLiteral("time")).toString()),
                        {base::toUtf8(o.value(QStringLiteral("entry")).toString()), *names, *typed, *results,
                         base::toUtf8(o.value(QStringLiteral("units")).toString())}};
}

// The local time with its offset from UTC, to the second: 2026-12-18T18:30:00+08:00.
std::string localTime() {
    const QDateTime now = QDateTime::currentDateTime();
    const int offset = now.offsetFromUtc() / 60;
    const QString zone = QStringLiteral("%1%2:%3")
                             .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                             .arg(std::abs(offset) / 60, 2, 10, QLatin1Char('0'))
                             .arg(std::abs(offset) % 60, 2, 10, QLatin1Char('0'));
    return base::toUtf8(now.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + zone);
}

// The entries of a history's text, oldest first, at most the newest kHistoryLimit; `lines`
// counts every complete line, read or not.
std::vector<HistoryEntry> parseLines(const std::string& data, std::size_t* lines = nullptr) {
    std::vector<HistoryEntry> out;
    if (lines)
        *lines = 0;
    for (std::size_t start = 0; start < data.size();) {
        std::size_t end = data.find('\n', start);
        if (end == std::string::npos)
            break; // a last line cut short by a crash: not a case
        if (std::optional<HistoryEntry> e = parse(data.substr(start, end - start)))
            out.push_back(std::move(*e));
        if (lines)
            ++*lines;
        start = end + 1;
    }
    if (out.size() > History::kHistoryLimit)
        out.erase(out.begin(), out.end() - static_cast<std::ptrdiff_t>(History::kHistoryLimit));
    return out;
}

// Opens the history never through a link and without blocking (a FIFO put in its place must not
// hold the window up), only if it is a regular file, locked as asked, and only once it is still
// the file at its path when the lock is had: a rewrite may have put another in its place meanwhile.
// None on failure; `isLink` says whether a link stands in its place.
base::UniqueFd openLocked(const std::string& path, int flags, int lock, bool& isLink) {
    isLink = false;
    for (int attempt = 0; attempt < 16; ++attempt) {
        base::UniqueFd fd(open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
        if (!fd) {
            isLink = errno == ELOOP;
            return {};
        }
        struct stat st, named;
        int locked;
        do
            locked = flock(fd.get(), lock);
        while (locked != 0 && errno == EINTR);
        if (fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || locked != 0)
            return {};
        if (lstat(path.c_str(), &named) == 0 && named.st_dev == st.st_dev && named.st_ino == st.st_ino)
            return fd;
    }
    return {};
}

// The text of the history, its newest part when it is very large; through a link too (reading
// it writes nothing).
std::optional<std::string> readHistory(const std::string& path) {
    const base::UniqueFd fd(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd)
        return std::nullopt;
    return base::readTail(fd.get(), History::kReadBound);
}

// How many complete lines an open history holds; beyond the read bound, more than it may keep.
std::size_t countLines(int fd) {
    struct stat st;
    if (fstat(fd, &st) != 0)
        return 0;
    if (static_cast<std::size_t>(st.st_size) > History::kReadBound)
        return History::kHistoryLimit + History::kTrimSlack + 1;
    const std::string data = base::readTail(fd, History::kReadBound).value_or(std::string());
    return static_cast<std::size_t>(std::count(data.begin(), data.end(), '\n'));
}

// Moves the history kept where an earlier version kept it to its place now, once: only while
// there is none in the new place, by a rename that replaces nothing (or, across file systems, a
// copy put in place whole, the old one removed after). Any failure leaves the old one as it is,
// to be brought over next time.
void bringOver(const std::string& old, const std::string& now) {
    struct stat st;
    if (lstat(old.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || lstat(now.c_str(), &st) == 0)
        return;
    base::makePrivateFolders(now.substr(0, now.rfind('/')));
    // Across file systems, or where the file system knows no rename that replaces nothing (some
    // network and FUSE ones), the copy does it.
    if (syscall(SYS_renameat2, AT_FDCWD, old.c_str(), AT_FDCWD, now.c_str(), RENAME_NOREPLACE) == 0 ||
        (errno != EXDEV && errno != EINVAL && errno != ENOSYS))
        return;
    const std::optional<std::string> data = readHistory(old);
    if (data && lstat(now.c_str(), &st) != 0 && base::replaceFile(now, *data, 0600))
        unlink(old.c_str());
}

std::string joined(const std::vector<HistoryEntry>& oldestFirst) {
    std::string data;
    for (const HistoryEntry& e : oldestFirst)
        data += line(e);
    return data;
}

} // namespace

QJsonObject toJson(const HistoryEntry& e) {
    QJsonObject o;
    o.insert(QStringLiteral("time"), base::toQString(e.time));
    o.insert(QStringLiteral("entry"), base::toQString(e.solved.entry));
    o.insert(QStringLiteral("names"), array(e.solved.names));
    o.insert(QStringLiteral("typed"), array(e.solved.typed));
    o.insert(QStringLiteral("results"), array(e.solved.results));
    if (!e.solved.units.empty())
        o.insert(QStringLiteral("units"), base::toQString(e.solved.units));
    return o;
}

std::optional<std::string> History::standardFile() {
    std::optional<std::string> state = base::stateHome();
    if (!state)
        return std::nullopt;
    const std::string file = *state + "/qiaojiang/history";
    // Where versions before kept it: brought over on first use, whole or not at all.
    if (std::optional<std::string> data = base::dataHome()) {
        const std::string old = *data + "/qiaojiang/history";
        bringOver(old, file);
        // Not brought over, the new place being one that cannot be written (a full disk, a file
        // where its folder should be): the cases are read, and kept, where they are until it can.
        struct stat st;
        if (lstat(file.c_str(), &st) != 0 && lstat(old.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            return old;
    }
    return file;
}

History::History(std::optional<std::string> file) : m_file(std::move(file)) {}

template <class Keep> void History::rewrite(Keep keep) {
    bool isLink = false;
    // The lock is held until the new file is in place.
    const base::UniqueFd fd = openLocked(*m_file, O_RDONLY, LOCK_EX, isLink);
    std::optional<std::string> data = fd       ? base::readTail(fd.get(), kReadBound)
                                      : isLink ? readHistory(*m_file)
                                               : std::nullopt;
    if (data) {
        std::vector<HistoryEntry> kept;
        for (HistoryEntry& e : parseLines(*data))
            if (keep(e))
                kept.push_back(std::move(e));
        if (base::replaceFile(*m_file, joined(kept), 0600))
            m_known = {};
    }
}

void History::add(const SolvedCase& solved) {
    if (!m_file)
        return;
    const HistoryEntry entry{localTime(), solved};
    base::makePrivateFolders(m_file->substr(0, m_file->rfind('/')));
    std::string text = line(entry);
    bool isLink = false;
    base::UniqueFd fd = openLocked(*m_file, O_RDWR | O_CREAT | O_APPEND, LOCK_SH, isLink);
    if (!fd) {
        // A link in its place: replaced by a file of our own with what it led to and this case.
        if (isLink) {
            std::vector<HistoryEntry> all = parseLines(readHistory(*m_file).value_or(std::string()));
            all.push_back(entry);
            if (all.size() > kHistoryLimit)
                all.erase(all.begin());
            base::replaceFile(*m_file, joined(all), 0600);
            m_known = {};
        }
        return;
    }
    struct stat before, after;
    fstat(fd.get(), &before);
    // A line left without its end by a crash is closed first, so that this one stands on its own.
    char last = '\n';
    const bool closesCutLine =
        before.st_size > 0 && pread(fd.get(), &last, 1, before.st_size - 1) == 1 && last != '\n';
    if (closesCutLine)
        text.insert(0, "\n");
    // One write: appends of other copies of the program land before or after it, never inside.
    const bool written = base::writeAll(fd.get(), text);
    const bool known = written && !closesCutLine && m_known.dev == before.st_dev &&
                       m_known.ino == before.st_ino && m_known.size == before.st_size;
    const std::size_t lines = known ? m_known.lines + 1 : countLines(fd.get());
    if (fstat(fd.get(), &after) == 0)
        m_known = {after.st_dev, after.st_ino, after.st_size, lines};
    fd.reset(); // the shared lock goes before a rewrite asks for it alone
    // Beyond the limit, the oldest go: the file is written anew beside itself and put in place.
    if (lines > kHistoryLimit + kTrimSlack)
        rewrite([](const HistoryEntry&) { return true; });
}

std::vector<HistoryEntry> History::entries(const std::string& entry) const {
    std::vector<HistoryEntry> all, out;
    if (m_file)
        all = parseLines(readHistory(*m_file).value_or(std::string()));
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (entry.empty() || it->solved.entry == entry)
            out.push_back(*it);
    return out;
}

void History::clear(const std::string& entry) {
    if (m_file)
        rewrite([&](const HistoryEntry& e) { return e.solved.entry != entry; });
}

std::string describe(const HistoryEntry& e) {
    std::string given, results;
    const SolvedCase& s = e.solved;
    for (std::size_t i = 0; i < s.names.size(); ++i) {
        if (i < s.typed.size() && !s.typed[i].empty())
            given += (given.empty() ? "" : " ") + s.names[i] + "=" + s.typed[i];
        if (i < s.results.size())
            results += (results.empty() ? "" : " ") + s.names[i] + "=" + s.results[i];
    }
    return e.time + "\t" + s.entry + "\t" + given + "\t" + results;
}

} // namespace catalogue
