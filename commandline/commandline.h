// The commands that run without a window, for scripts and mail programs, in the current
// directory like the program:
//
//   vellumar --export FILE   every card to FILE: vCard 3.0 for .vcf, CSV for .csv, or the type
//            [--format vcard3|vcard4|csv]
//   vellumar --import FILE   every contact of a vCard or CSV file added to the deck, no review;
//                            cards the deck holds already are skipped. Refused while Vellumar
//                            has the deck open.
//   vellumar --query TEXT    the e-mail addresses of the cards that hold TEXT (any case), as mail
//                            programs read them: a first line, then address TAB name TAB label.
//                            Reads the deck without locking it and writes nothing.
//
// Errors go to standard error. The exit status is 0 on success, 1 on a failure (or a query that
// finds nothing), 2 for arguments that ask for nothing this program does.
#pragma once

#include <iosfwd>

namespace commandline {

// Whether the arguments ask for one of these commands (or for --help or --version) rather than
// for the card window.
bool wanted(int argc, char** argv);

// Runs the command; the exit status.
int run(int argc, char** argv, std::ostream& out, std::ostream& err);

}  // namespace commandline
