// Numbers as users type them, and the tel: addresses the desktop's phone is handed.
#include "modem/teladdress.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

TEST(TelAddress, NumbersAsTyped) {
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"+1 (555) 718 3030", "tel:+1-555-718-3030"},
        {"5551234", "tel:5551234"},
        {"555-1234", "tel:555-1234"},
        {"  (555)  718.3030 ", "tel:555-718-3030"},  // runs of separators, and none at the ends
        {"555 - 1234", "tel:555-1234"},
        {"(+44) 20 7946 0018", "tel:+44-20-7946-0018"},  // a "+" after a leading bracket
        {"+ 1 555", "tel:+1-555"},                       // nothing between "+" and the digits
        {"555\xA0 1234", "tel:555-1234"},                // a no-break space
        {"555\t1234", "tel:555-1234"},
        {"*31# 555 1234", "tel:*31%23-555-1234"},  // service codes, "#" escaped
        {"#31#", "tel:%2331%23"},
        {"1-800-FLOWERS", std::nullopt},  // letters
        {"9,,555 1234", std::nullopt},    // the modem's pauses
        {"555 1234 ext 5", std::nullopt},
        {"555/1234", std::nullopt},
        {"1+555", std::nullopt},  // "+" only in front
        {"++1 555", std::nullopt},
        {"+1 555 *9", std::nullopt},  // "*" and "#" only in a local number
        {"+44#", std::nullopt},
        {"", std::nullopt},
        {"+", std::nullopt},
        {" () - ", std::nullopt},
        {"555\r\n1234", std::nullopt},
    };
    for (const auto& [number, address] : cases)
        EXPECT_EQ(modem::teladdress(number), address) << number;
}

}  // namespace
