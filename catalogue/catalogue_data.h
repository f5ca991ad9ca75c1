#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace catalogue {

enum class NodeKind { Category, Calculator, ReferenceSheet };

// One node of the catalogue tree. Only categories have a key; a node without a parent key is a
// root. Nodes are listed in the order they are added, every parent before its children.
struct CatalogueNode {
    std::string_view text;
    std::string_view key;
    std::string_view parentKey;
    NodeKind kind;
};

// The fixed definition of one calculator. The notes hold the lines separated by '\n'.
struct CalculatorDef {
    std::string_view nodeText;
    std::string_view calcCode;
    std::string_view inputLetters;
    // What each row measures, one character a row (engine::quantityOfKind): "alll" for the
    // rectangle's area and three lengths, "FRC" for a frequency, a resistance, a capacitance.
    std::string_view kinds;
    int requiredKnowns;
    int figureFrame;
    std::string_view notes;
};

// A leaf that only shows its lines and offers the expression calculator.
struct ReferenceSheet {
    std::string_view nodeText;
    int figureFrame;
    std::string_view notes;
};

std::span<const CatalogueNode> catalogueNodes();
std::span<const CalculatorDef> calculatorDefs();
std::span<const ReferenceSheet> referenceSheets();

// What a node's text selects: a calculator, a reference sheet, or neither (a category node, or
// a text not in the catalogue).
struct CatalogueEntry {
    const CalculatorDef* calculator = nullptr;
    const ReferenceSheet* sheet = nullptr;
    std::string_view notes() const;
    int figureFrame() const;
    // The figure the calculator window shows for the entry: its frame, or for an entry without
    // one (frame 0: the sheets but one, three calculators) a picture of its kind.
    int figure() const;
    bool empty() const { return !calculator && !sheet; }
};

// The picture of an entry whose frame is 0, by its node text; 0 for any other text.
int pictureWithoutFrame(std::string_view nodeText);

// Looks a node's text up among the leaves, in catalogue order, by exact comparison.
CatalogueEntry findEntry(std::string_view nodeText);

// The node with this text, or nullptr.
const CatalogueNode* findNode(std::string_view nodeText);

// The number of ancestors of a node (0 for a root).
int nodeDepth(const CatalogueNode& node);

// The lines of a notes text, and the text as the notes box shows it: lines joined by CR LF.
std::vector<std::string_view> notesLines(std::string_view notes);
std::string notesText(std::string_view notes);

} // namespace catalogue
