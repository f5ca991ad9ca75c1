#pragma once

// The one place where text crosses between the program's strings and Qt's. The program keeps
// text as UTF-8 in std::string, and paths as the file system's bytes; a path becomes a QString
// only to be shown (through displayPath, never back), and a QByteArray only to be carried as it
// is (in an item's data, on the clipboard).

#include <QByteArray>
#include <QString>

#include <string>
#include <string_view>

namespace base {

inline QString toQString(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

inline std::string toUtf8(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// Raw bytes (a path) into a QByteArray and back, unchanged.
inline QByteArray toByteArray(std::string_view raw) {
    return QByteArray(raw.data(), static_cast<qsizetype>(raw.size()));
}

inline std::string fromByteArray(const QByteArray& bytes) {
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

} // namespace base
