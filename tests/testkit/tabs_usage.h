// The usage text of tabs, as the program writes it on standard error after
// a usage error.
#pragma once

namespace testkit {

inline constexpr char TABS_USAGE[] =
    "Usage: tabs [options] [tabstop-list]\n"
    "\n"
    "Options:\n"
    "  -0       reset tabs\n"
    "  -8       set tabs to standard interval\n"
    "  -a       Assembler, IBM S/370, first format\n"
    "  -a2      Assembler, IBM S/370, second format\n"
    "  -c       COBOL, normal format\n"
    "  -c2      COBOL compact format\n"
    "  -c3      COBOL compact format extended\n"
    "  -d       debug (show ruler with expected/actual tab positions)\n"
    "  -f       FORTRAN\n"
    "  -n       no-op (do not modify terminal settings)\n"
    "  -p       PL/I\n"
    "  -s       SNOBOL\n"
    "  -u       UNIVAC 1100 Assembler\n"
    "  -T name  use terminal type 'name'\n"
    "\n"
    "A tabstop-list is an ordered list of column numbers, e.g., 1,11,21\n"
    "or 1,+10,+10 which is the same.\n";

}  // namespace testkit
