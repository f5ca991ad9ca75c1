#include "engine/case_table.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

namespace {

struct Table {
    std::vector<const SolveCase*> all;
    std::unordered_multimap<std::string_view, const SolveCase*> byKey;

    Table() {
        for (auto family : {planeFigureCases(), solidCases(), inscribedPolygonCases(), measurementGearCases(),
                            electricalCases(), trigonometryCases()})
            for (const SolveCase& c : family)
                all.push_back(&c);
        for (const SolveCase* c : all)
            byKey.emplace(c->key, c);
    }
};

const Table& table() {
    static const Table t;
    return t;
}

} // namespace

const SolveCase* findCase(std::string_view knownKey, std::string_view inputLetters) {
    auto [first, last] = table().byKey.equal_range(knownKey);
    for (auto it = first; it != last; ++it) {
        const SolveCase* c = it->second;
        if (c->onlyForLetters.empty() || c->onlyForLetters == inputLetters)
            return c;
    }
    return nullptr;
}

std::vector<std::string> solvableRows(std::string_view calcCode, std::string_view inputLetters) {
    std::vector<std::string> rows;
    for (const SolveCase* c : table().all) {
        if (c->key.substr(0, calcCode.size()) != calcCode ||
            (!c->onlyForLetters.empty() && c->onlyForLetters != inputLetters))
            continue;
        std::string_view digits = c->key.substr(calcCode.size());
        if (!digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos)
            rows.emplace_back(digits);
    }
    std::sort(rows.begin(), rows.end(), [](const std::string& a, const std::string& b) {
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    return rows;
}

std::span<const SolveCase* const> allCases() {
    return table().all;
}

} // namespace engine
