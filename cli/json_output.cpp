#include "cli/json_output.h"

#include <QJsonDocument>

#include <iostream>

namespace cli {

namespace {

void print(const QJsonDocument& document) {
    const QByteArray bytes = document.toJson(QJsonDocument::Compact);
    std::cout.write(bytes.constData(), bytes.size());
    std::cout << "\n";
}

} // namespace

void printJsonLine(const QJsonObject& object) {
    print(QJsonDocument(object));
}

void printJsonLine(const QJsonArray& array) {
    print(QJsonDocument(array));
}

} // namespace cli
