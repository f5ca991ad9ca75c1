#include "search/match/file_names.h"

#include "base/file_io.h"
#include "base/unique_fd.h"

#include "base/qt_text.h"

#include <QByteArray>
#include <QList>
#include <QStringDecoder>
#include <QStringEncoder>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace search {

bool isValidUtf8(std::string_view s) {
    std::size_t i = 0;
    const std::size_t n = s.size();
    while (i < n) {
        auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t len;
        unsigned min;
        unsigned cp;
        if ((c & 0xE0) == 0xC0) {
            len = 2, min = 0x80, cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3, min = 0x800, cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4, min = 0x10000, cp = c & 0x07;
        } else {
            return false;
        }
        if (i + len > n)
            return false;
        for (std::size_t k = 1; k < len; ++k) {
            auto b = static_cast<unsigned char>(s[i + k]);
            if ((b & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (b & 0x3F);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += len;
    }
    return true;
}

bool isFolder(const std::string& path) {
    if (path.empty())
        return false;
    // Opened only as a place, which needs no right to read it, and at any depth.
    return static_cast<bool>(base::UniqueFd(base::openFolderPath(path, O_PATH)));
}

namespace {

std::string decodeWith(const char* encoding, std::string_view raw) {
    // Stateless: a sequence cut off at the end is an error, not something to wait for.
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    if (!decoder.isValid())
        return {};
    QString text = decoder.decode(QByteArrayView(raw.data(), static_cast<qsizetype>(raw.size())));
    if (decoder.hasError())
        return {};
    return base::toUtf8(text);
}

std::string escaped(std::string_view raw) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    std::size_t i = 0;
    while (i < raw.size()) {
        // Keep the runs that are valid UTF-8; escape the bytes that are not.
        std::size_t j = i + 1;
        while (j <= raw.size() && j - i <= 4 && !isValidUtf8(raw.substr(i, j - i)))
            ++j;
        if (j <= raw.size() && j - i <= 4) {
            out.append(raw.substr(i, j - i));
            i = j;
            continue;
        }
        auto b = static_cast<unsigned char>(raw[i]);
        out += "\\x";
        out += hex[b >> 4];
        out += hex[b & 15];
        ++i;
    }
    return out;
}

} // namespace

std::string decodeGbk(std::string_view raw) {
    std::string text = decodeWith("GBK", raw);
    if (text.empty() && !raw.empty())
        text = decodeWith("GB18030", raw);
    return text;
}

namespace {

// Characters that show nothing, or reorder what is around them: two names that differ only by
// them would look the same, and one could pass for another.
bool hidden(char32_t cp) {
    return (cp >= 0x80 && cp <= 0x9F) || cp == 0x00AD || cp == 0x034F || cp == 0x061C || cp == 0x115F ||
           cp == 0x1160 || cp == 0x17B4 || cp == 0x17B5 || cp == 0x180E || (cp >= 0x200B && cp <= 0x200F) ||
           (cp >= 0x2028 && cp <= 0x202E) || (cp >= 0x2060 && cp <= 0x2064) ||
           (cp >= 0x2066 && cp <= 0x2069) || cp == 0x3164 || cp == 0xFEFF || cp == 0xFFA0;
}

} // namespace

std::string visibleText(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x20) {
            // The control pictures, U+2400 to U+241F.
            out += "\xE2\x90";
            out += static_cast<char>(0x80 + c);
            ++i;
            continue;
        }
        if (c == 0x7F) {
            out += "\xE2\x90\xA1"; // U+2421, the picture of DEL
            ++i;
            continue;
        }
        std::size_t len = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : 4;
        len = std::min(len, utf8.size() - i);
        char32_t cp = c;
        if (len == 2)
            cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu);
        else if (len == 3)
            cp = ((c & 0x0Fu) << 12) | ((static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu) << 6) |
                 (static_cast<unsigned char>(utf8[i + 2]) & 0x3Fu);
        if (hidden(cp) && len <= 3) {
            static const char hex[] = "0123456789ABCDEF";
            out += "<U+";
            for (int shift = 12; shift >= 0; shift -= 4)
                out += hex[(cp >> shift) & 0xF];
            out += '>';
        } else {
            out.append(utf8.substr(i, len));
        }
        i += len;
    }
    return out;
}

namespace {

// GBK, else GB18030, with each private-use character written as the \xNN escapes of its bytes:
// the tables map there the bytes that stand for no character (0xFF, the user-defined areas), which
// would show as a glyph of no meaning, or none at all. Empty when neither decodes.
std::string legibleGbk(std::string_view raw) {
    static const char hex[] = "0123456789ABCDEF";
    for (const char* encoding : {"GBK", "GB18030"}) {
        QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
        if (!decoder.isValid())
            continue;
        const QString text = decoder.decode(QByteArrayView(raw.data(), static_cast<qsizetype>(raw.size())));
        if (decoder.hasError())
            continue;
        QStringEncoder encoder(encoding, QStringConverter::Flag::Stateless);
        QString out;
        for (char32_t c : text.toUcs4()) {
            const QString one = QString::fromUcs4(&c, 1);
            if (c < 0xE000 || c > 0xF8FF) {
                out += one;
                continue;
            }
            const QByteArray bytes = encoder.encode(one);
            for (char b : bytes) {
                const auto u = static_cast<unsigned char>(b);
                out += QLatin1String("\\x") + QLatin1Char(hex[u >> 4]) + QLatin1Char(hex[u & 15]);
            }
        }
        return base::toUtf8(out);
    }
    return {};
}

} // namespace

std::string displayText(std::string_view raw) {
    if (isValidUtf8(raw))
        return std::string(raw);
    std::string text = legibleGbk(raw);
    return text.empty() ? escaped(raw) : text;
}

} // namespace search

namespace search {

std::string fileUri(std::string_view raw) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out = "file://";
    for (char b : raw) {
        auto c = static_cast<unsigned char>(b);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '.' || c == '_' || c == '~' || c == '/') {
            out += b;
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string displayPath(std::string_view raw) {
    if (isValidUtf8(raw))
        return std::string(raw);
    std::string out;
    std::size_t start = 0;
    while (true) {
        std::size_t slash = raw.find('/', start);
        out += displayText(raw.substr(start, slash == std::string_view::npos ? slash : slash - start));
        if (slash == std::string_view::npos)
            break;
        out += '/';
        start = slash + 1;
    }
    return out;
}

} // namespace search
