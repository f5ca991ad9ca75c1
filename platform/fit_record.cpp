#include "platform/fit_record.h"

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {

constexpr std::string_view kHeader = "qiaojiang text fit 1\n";
constexpr std::string_view kSum = "sum ";

std::uint64_t checksum(std::string_view text) {
    std::uint64_t h = 0xcbf29ce484222325ull; // FNV-1a
    for (unsigned char c : text) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    return h;
}

std::string hex64(std::uint64_t v) {
    char s[17];
    std::snprintf(s, sizeof s, "%016llx", static_cast<unsigned long long>(v));
    return s;
}

// Every byte that could end or split a field (blanks, line ends, controls, '%') as %XX.
std::string escaped(std::string_view s) {
    std::string out;
    for (unsigned char c : s) {
        if (c <= 0x20 || c >= 0x7F || c == '%') {
            char e[4];
            std::snprintf(e, sizeof e, "%%%02X", c);
            out += e;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out.empty() ? "%" : out; // "%" alone: the empty text
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::optional<std::string> unescaped(std::string_view s) {
    if (s == "%")
        return std::string();
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c <= 0x20 || c >= 0x7F)
            return std::nullopt;
        if (c != '%') {
            out += static_cast<char>(c);
            continue;
        }
        if (i + 2 >= s.size())
            return std::nullopt;
        const int hi = hexDigit(s[i + 1]), lo = hexDigit(s[i + 2]);
        if (hi < 0 || lo < 0)
            return std::nullopt;
        const unsigned char byte = static_cast<unsigned char>(hi * 16 + lo);
        if (!(byte <= 0x20 || byte >= 0x7F || byte == '%'))
            return std::nullopt; // only the bytes the writer escapes
        out += static_cast<char>(byte);
        i += 2;
    }
    return out;
}

std::vector<std::string_view> fields(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    while (start <= line.size()) {
        const std::size_t blank = line.find(' ', start);
        const std::size_t end = blank == std::string_view::npos ? line.size() : blank;
        out.push_back(line.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

std::string pointsText(double points) {
    char s[40];
    std::snprintf(s, sizeof s, "%.17g", points);
    return s;
}

std::optional<double> readPoints(std::string_view text) {
    if (text.empty() || text.size() > 32)
        return std::nullopt;
    const std::string s(text);
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(s.c_str(), &end);
    if (errno != 0 || end != s.c_str() + s.size() || !std::isfinite(v) || v <= 0 || v > 1000)
        return std::nullopt;
    return v;
}

std::optional<FitChoice> readChoice(const std::vector<std::string_view>& f) {
    FitChoice choice;
    if (f.size() == 3 && f[2] == "D") {
        choice.kind = FitChoice::Kind::Design;
        return choice;
    }
    if (f.size() == 3 && f[2] == "S") {
        choice.kind = FitChoice::Kind::Smallest;
        return choice;
    }
    if (f.size() == 5 && f[2] == "F") {
        std::optional<double> points = readPoints(f[3]);
        std::optional<std::string> face = unescaped(f[4]);
        if (!points || !face || face->empty())
            return std::nullopt;
        choice.kind = FitChoice::Kind::Face;
        choice.points = *points;
        choice.face = *face;
        return choice;
    }
    return std::nullopt;
}

} // namespace

std::string pathState(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? "absent" : "unreadable";
    char s[200];
    std::snprintf(s, sizeof s, "%llx:%llx:%o:%lld:%lld.%09ld:%lld.%09ld",
                  static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino),
                  static_cast<unsigned>(st.st_mode), static_cast<long long>(st.st_size),
                  static_cast<long long>(st.st_mtim.tv_sec), st.st_mtim.tv_nsec,
                  static_cast<long long>(st.st_ctim.tv_sec), st.st_ctim.tv_nsec);
    return s;
}

std::string writeFitRecord(const FitRecord& record) {
    std::string body;
    for (const std::string& c : record.conditions)
        body += "if " + escaped(c) + "\n";
    for (const auto& [path, state] : record.watched)
        body += "watch " + escaped(path) + " " + escaped(state) + "\n";
    for (const auto& [key, choice] : record.choices) {
        body += "fit " + escaped(key);
        switch (choice.kind) {
        case FitChoice::Kind::Design:
            body += " D\n";
            break;
        case FitChoice::Kind::Smallest:
            body += " S\n";
            break;
        case FitChoice::Kind::Face:
            body += " F " + pointsText(choice.points) + " " + escaped(choice.face) + "\n";
            break;
        }
    }
    return std::string(kHeader) + std::string(kSum) + hex64(checksum(body)) + "\n" + body;
}

std::optional<FitRecord> readFitRecord(std::string_view text) {
    if (text.substr(0, kHeader.size()) != kHeader)
        return std::nullopt;
    text.remove_prefix(kHeader.size());
    const std::size_t sumEnd = text.find('\n');
    if (sumEnd == std::string_view::npos || text.substr(0, kSum.size()) != kSum)
        return std::nullopt;
    const std::string_view sum = text.substr(kSum.size(), sumEnd - kSum.size());
    const std::string_view body = text.substr(sumEnd + 1);
    if (sum != hex64(checksum(body)))
        return std::nullopt;
    if (!body.empty() && body.back() != '\n')
        return std::nullopt;
    FitRecord record;
    std::size_t start = 0;
    while (start < body.size()) {
        const std::size_t end = body.find('\n', start);
        const std::vector<std::string_view> f = fields(body.substr(start, end - start));
        start = end + 1;
        if (f[0] == "if" && f.size() == 2) {
            std::optional<std::string> c = unescaped(f[1]);
            if (!c)
                return std::nullopt;
            record.conditions.push_back(*c);
        } else if (f[0] == "watch" && f.size() == 3) {
            std::optional<std::string> path = unescaped(f[1]), state = unescaped(f[2]);
            if (!path || !state || path->empty() || !record.watched.emplace(*path, *state).second)
                return std::nullopt;
        } else if (f[0] == "fit" && f.size() >= 3) {
            std::optional<std::string> key = unescaped(f[1]);
            std::optional<FitChoice> choice = readChoice(f);
            if (!key || key->empty() || !choice || !record.choices.emplace(*key, *choice).second)
                return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    return record;
}

bool fitRecordHolds(const FitRecord& record, const std::vector<std::string>& conditions) {
    if (record.conditions != conditions || record.watched.empty())
        return false;
    for (const auto& [path, state] : record.watched)
        if (pathState(path) != state)
            return false;
    return true;
}

} // namespace platform
