// vellumar --sync [--password-stdin]: the deck in the current directory synchronised with its
// address book, as Cards > Synchronize does, with no window and no display (for a timer or
// cron). The address and user come from vellumar.ini, the password from the desktop's secret
// service or, with --password-stdin, from the first line of standard input. It takes the deck's
// lock, so it is refused while Vellumar has the deck open. A summary goes to standard output,
// failures to standard error; the exit status is 0 on success, 1 on a failure, 2 for arguments
// it does not know.
#pragma once

#include <iosfwd>

namespace platform {

// Whether the arguments ask for a synchronisation.
bool syncwanted(int argc, char** argv);

int synccommand(int argc, char** argv, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace platform
