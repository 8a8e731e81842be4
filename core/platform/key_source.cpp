#include "platform/key_source.h"

#include <string_view>

namespace ondulor {

int us_scan_code(char c) {
    // Rows of the US layout with their first scan codes; shifted signs share their key.
    struct Row {
        int first_scan;
        std::string_view plain;
        std::string_view shifted;
    };
    static constexpr Row rows[] = {
        {0x02, "1234567890-=", "!@#$%^&*()_+"},
        {0x10, "qwertyuiop[]", "QWERTYUIOP{}"},
        {0x1E, "asdfghjkl;'`", "ASDFGHJKL:\"~"},
        {0x2B, "\\zxcvbnm,./", "|ZXCVBNM<>?"},
    };
    if (c == ' ') return 0x39;
    for (const Row& row : rows) {
        if (auto at = row.plain.find(c); at != std::string_view::npos) return row.first_scan + static_cast<int>(at);
        if (auto at = row.shifted.find(c); at != std::string_view::npos) return row.first_scan + static_cast<int>(at);
    }
    return 0;
}

}  // namespace ondulor
