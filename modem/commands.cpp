/*
 * Builds the dial string by appending: "555" becomes "ATM1D555" and a CR.
 */
#include "modem/commands.h"

namespace modem {

std::string dialcommand(std::string_view number) {
    std::string command(dialprefix);
    command += number;
    command += '\r';
    return command;
}

}  // namespace modem
