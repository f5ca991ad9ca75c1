#include "catalogue/history.h"

#include "search/file_io.h"
#include "search/qt_text.h"
#include "search/temporaries.h"
#include "search/xdg_paths.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace catalogue {

namespace {

using search::toQString;
using search::toUtf8;

QJsonArray array(const std::vector<std::string>& texts) {
    QJsonArray a;
    for (const std::string& t : texts)
        a.append(toQString(t));
    return a;
}

std::optional<std::vector<std::string>> texts(const QJsonValue& value) {
    if (!value.isArray())
        return std::nullopt;
    std::vector<std::string> out;
    for (const QJsonValue& v : value.toArray()) {
        if (!v.isString())
            return std::nullopt;
        out.push_back(toUtf8(v.toString()));
    }
    return out;
}

std::string line(const HistoryEntry& e) {
    QJsonObject o;
    o.insert(QStringLiteral("time"), toQString(e.time));
    o.insert(QStringLiteral("entry"), toQString(e.solved.entry));
    o.insert(QStringLiteral("names"), array(e.solved.names));
    o.insert(QStringLiteral("typed"), array(e.solved.typed));
    o.insert(QStringLiteral("results"), array(e.solved.results));
    return search::fromByteArray(QJsonDocument(o).toJson(QJsonDocument::Compact)) + "\n";
}

std::optional<HistoryEntry> parse(const std::string& text) {
    QJsonParseError error{};
    QJsonDocument doc = QJsonDocument::fromJson(search::toByteArray(text), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    QJsonObject o = doc.object();
    auto names = texts(o.value(QStringLiteral("names")));
    auto typed = texts(o.value(QStringLiteral("typed")));
    auto results = texts(o.value(QStringLiteral("results")));
    if (!o.value(QStringLiteral("time")).isString() || !o.value(QStringLiteral("entry")).isString() ||
        !names || !typed || !results)
        return std::nullopt;
    return HistoryEntry{toUtf8(o.value(QStringLiteral("time")).toString()),
                        {toUtf8(o.value(QStringLiteral("entry")).toString()), *names, *typed, *results}};
}

// The local time with its offset from UTC, to the second: 2026-12-18T18:30:00+08:00.
std::string localTime() {
    const QDateTime now = QDateTime::currentDateTime();
    const int offset = now.offsetFromUtc() / 60;
    const QString zone = QStringLiteral("%1%2:%3")
                             .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                             .arg(std::abs(offset) / 60, 2, 10, QLatin1Char('0'))
                             .arg(std::abs(offset) % 60, 2, 10, QLatin1Char('0'));
    return toUtf8(now.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + zone);
}

} // namespace

std::optional<std::string> History::standardFile() {
    std::optional<std::string> data = search::dataHome();
    if (!data)
        return std::nullopt;
    return *data + "/qiaojiang/history";
}

History::History(std::optional<std::string> file) : m_file(std::move(file)) {}

std::vector<HistoryEntry> History::read(std::size_t* lines) const {
    std::vector<HistoryEntry> out;
    if (lines)
        *lines = 0;
    if (!m_file)
        return out;
    // A kept history is some hundreds of kilobytes; anything far beyond is not ours.
    const std::string data = search::readRegularFile(*m_file, 64u << 20).value_or(std::string());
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
    if (out.size() > kHistoryLimit)
        out.erase(out.begin(), out.end() - static_cast<std::ptrdiff_t>(kHistoryLimit));
    return out;
}

bool History::rewrite(const std::vector<HistoryEntry>& oldestFirst) const {
    std::string data;
    for (const HistoryEntry& e : oldestFirst)
        data += line(e);
    const std::string folder = m_file->substr(0, m_file->rfind('/'));
    search::removeStaleTemporaries(folder);
    const std::string temp = search::temporaryPathIn(folder);
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    bool ok = search::writeAll(fd, data) && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    if (ok && rename(temp.c_str(), m_file->c_str()) == 0)
        return true;
    unlink(temp.c_str());
    return false;
}

void History::add(const SolvedCase& solved) {
    if (!m_file)
        return;
    HistoryEntry entry{localTime(), solved};
    search::makePrivateFolders(m_file->substr(0, m_file->rfind('/')));
    // Without blocking, and only into a regular file: a FIFO put in its place must not hold the
    // window up, nor anything but a file take the case.
    int fd = open(m_file->c_str(), O_RDWR | O_CREAT | O_APPEND | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return;
    }
    // A line left without its end by a crash is closed first, so that this one stands on its own.
    std::string text = line(entry);
    char last = '\n';
    if (st.st_size > 0 && pread(fd, &last, 1, st.st_size - 1) == 1 && last != '\n')
        text.insert(0, "\n");
    const bool written = search::writeAll(fd, text);
    close(fd);
    if (!m_loaded) {
        m_kept = read(&m_lines);
        m_loaded = true;
    } else if (written) {
        m_kept.push_back(entry);
        ++m_lines;
    }
    // Beyond the limit, the oldest go: the file is written anew beside itself and put in place.
    if (m_lines > kHistoryLimit) {
        if (m_kept.size() > kHistoryLimit)
            m_kept.erase(m_kept.begin(), m_kept.end() - static_cast<std::ptrdiff_t>(kHistoryLimit));
        if (rewrite(m_kept))
            m_lines = m_kept.size();
    }
}

std::vector<HistoryEntry> History::entries(const std::string& entry) const {
    std::vector<HistoryEntry> all = read(), out;
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (entry.empty() || it->solved.entry == entry)
            out.push_back(*it);
    return out;
}

void History::clear(const std::string& entry) {
    if (!m_file)
        return;
    std::vector<HistoryEntry> kept;
    for (HistoryEntry& e : read())
        if (e.solved.entry != entry)
            kept.push_back(std::move(e));
    if (rewrite(kept)) {
        m_lines = kept.size();
        m_kept = std::move(kept);
        m_loaded = true;
    }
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
