#pragma once

#include "engine/checked.h"

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Slot i holds the value of row i; slot 0 is never used.
using ValueSlots = std::array<double, 11>;
using CaseSlots = std::array<Num, 11>;

// One solve case: the KnownKey that selects it and the steps it runs. A case reads and assigns
// slots only; it throws CaseFailure to refuse its inputs. Where two calculators share a code,
// onlyForLetters names the InputLetters of the one calculator the case serves (empty: all).
struct SolveCase {
    std::string_view key;
    void (*run)(CaseSlots& s);
    std::string_view onlyForLetters = {};
};

// Each family of calculators contributes its cases.
std::span<const SolveCase> planeFigureCases();
std::span<const SolveCase> solidCases();
std::span<const SolveCase> inscribedPolygonCases();
std::span<const SolveCase> measurementGearCases();
std::span<const SolveCase> electricalCases();
std::span<const SolveCase> trigonometryCases();

// The case for a KnownKey and the selected calculator's letters, or nullptr.
const SolveCase* findCase(std::string_view knownKey, std::string_view inputLetters);

// The given rows of every case of one calculator, as the numbers its keys hold after the code
// ("23" for CFX23), fewest rows first, then in ascending order.
std::vector<std::string> solvableRows(std::string_view calcCode, std::string_view inputLetters);

// Every case of every family, for checks over the whole table.
std::span<const SolveCase* const> allCases();

} // namespace engine
