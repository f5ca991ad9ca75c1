#pragma once

// The JSON faces of qiaojiang-cli: one document a line, compact, UTF-8.

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <string_view>

namespace cli {

inline QString utf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

void printJsonLine(const QJsonObject& object);
void printJsonLine(const QJsonArray& array);

} // namespace cli
