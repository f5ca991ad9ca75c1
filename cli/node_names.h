#pragma once

#include "catalogue/catalogue_data.h"

#include <string_view>
#include <vector>

namespace cli {

// A catalogue node named as a person types it in a terminal: its text, or else the pinyin of its
// Han characters without tones, each character by its whole reading or a leading part of it
// (changfangxing, cfx, changfx for 长方形), letters in any case, other characters as they are.
struct NodeLookup {
    const catalogue::CatalogueNode* node = nullptr;   // the one node named
    std::vector<const catalogue::CatalogueNode*> all; // every node the name fits, when not one
};

NodeLookup lookUpNode(std::string_view typed);

} // namespace cli
