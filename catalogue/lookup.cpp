#include "catalogue/catalogue_data.h"

#include <unordered_map>

namespace catalogue {

namespace {

struct Index {
    std::unordered_map<std::string_view, CatalogueEntry> entries;
    std::unordered_map<std::string_view, const CatalogueNode*> nodes;
    std::unordered_map<std::string_view, const CatalogueNode*> byKey;

    Index() {
        std::unordered_map<std::string_view, const CalculatorDef*> calculators;
        for (const CalculatorDef& d : calculatorDefs())
            calculators.emplace(d.nodeText, &d);
        std::unordered_map<std::string_view, const ReferenceSheet*> sheets;
        for (const ReferenceSheet& s : referenceSheets())
            sheets.emplace(s.nodeText, &s);
        // The first leaf with a text wins, as a comparison in catalogue order would find it.
        for (const CatalogueNode& n : catalogueNodes()) {
            nodes.emplace(n.text, &n);
            if (!n.key.empty())
                byKey.emplace(n.key, &n);
            CatalogueEntry e;
            if (n.kind == NodeKind::Calculator) {
                auto it = calculators.find(n.text);
                e.calculator = it == calculators.end() ? nullptr : it->second;
            } else if (n.kind == NodeKind::ReferenceSheet) {
                auto it = sheets.find(n.text);
                e.sheet = it == sheets.end() ? nullptr : it->second;
            }
            if (!e.empty())
                entries.emplace(n.text, e);
        }
    }
};

const Index& index() {
    static const Index i;
    return i;
}

} // namespace

std::string_view CatalogueEntry::notes() const {
    return calculator ? calculator->notes : sheet ? sheet->notes : std::string_view();
}

int CatalogueEntry::figureFrame() const {
    return calculator ? calculator->figureFrame : sheet ? sheet->figureFrame : 0;
}

int CatalogueEntry::figure() const {
    if (empty() || figureFrame() != 0)
        return figureFrame();
    return pictureWithoutFrame(calculator ? calculator->nodeText : sheet->nodeText);
}

CatalogueEntry findEntry(std::string_view nodeText) {
    auto it = index().entries.find(nodeText);
    return it == index().entries.end() ? CatalogueEntry{} : it->second;
}

const CatalogueNode* findNode(std::string_view nodeText) {
    auto it = index().nodes.find(nodeText);
    return it == index().nodes.end() ? nullptr : it->second;
}

int nodeDepth(const CatalogueNode& node) {
    int depth = 0;
    for (const CatalogueNode* n = &node; !n->parentKey.empty(); ++depth) {
        auto it = index().byKey.find(n->parentKey);
        if (it == index().byKey.end())
            break;
        n = it->second;
    }
    return depth;
}

std::vector<std::string_view> notesLines(std::string_view notes) {
    std::vector<std::string_view> lines;
    if (notes.empty())
        return lines;
    std::size_t start = 0;
    while (true) {
        std::size_t end = notes.find('\n', start);
        lines.push_back(notes.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return lines;
}

std::string notesText(std::string_view notes) {
    std::string text;
    bool first = true;
    for (std::string_view line : notesLines(notes)) {
        if (!first)
            text += "\r\n";
        text += line;
        first = false;
    }
    return text;
}

} // namespace catalogue
