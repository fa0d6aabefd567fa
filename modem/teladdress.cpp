#include "modem/teladdress.h"

namespace modem {
namespace {

bool isdigit(char c) {
    return c >= '0' && c <= '9';
}

// Blanks, Windows-1252's no-break space among them (numbers copied from documents hold it), and
// the visual separators.
bool isseparator(char c) {
    switch (c) {
        case ' ':
        case '\t':
        case '\xA0':
        case '-':
        case '.':
        case '(':
        case ')':
            return true;
        default:
            return false;
    }
}

}  // namespace

std::optional<std::string> teladdress(std::string_view number) {
    std::string address = "tel:";
    bool global = false, anydigit = false, gap = false;
    for (const char c : number) {
        if (isseparator(c)) {
            gap = anydigit;  // one "-", once a digit stands before it
            continue;
        }
        if (c == '+') {
            if (global || address.size() > 4) return std::nullopt;  // a "+" leads, or is refused
            global = true;
            address += '+';
            continue;
        }
        if (!isdigit(c) && ((c != '*' && c != '#') || global)) return std::nullopt;
        if (gap) address += '-';
        gap = false;
        anydigit = true;
        address += c == '#' ? std::string_view("%23") : std::string_view(&c, 1);
    }
    if (!anydigit) return std::nullopt;
    return address;
}

}  // namespace modem
