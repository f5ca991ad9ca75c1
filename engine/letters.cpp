#include "engine/letters.h"

namespace engine {

std::vector<std::string> splitCharacters(std::string_view utf8) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < utf8.size()) {
        auto lead = static_cast<unsigned char>(utf8[i]);
        std::size_t len = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        std::size_t end = i + 1;
        while (end < utf8.size() && end < i + len && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80)
            ++end;
        out.emplace_back(utf8.substr(i, end - i));
        i = end;
    }
    return out;
}

} // namespace engine
