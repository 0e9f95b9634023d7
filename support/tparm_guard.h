// The guard in front of the library's tparm: strings that the library is
// known to expand through a wild pointer are refused before it sees them.
//
// Fuzzing the library found that it reads or writes outside its storage on
// strings that take a string (%s, %l) from its stack when it is empty (a
// number taken from an empty stack reads as 0, and real descriptions rely
// on that), that push %p0 (or %p with anything but 1-9 after it), that name
// a variable other than a-z and A-Z with %P or %g, that end inside %'c',
// and that go deeper than its small stack. The check is made by the
// parameter scanner's one pass (tparm_analyze.h), which follows the stack
// along every path the library can take through the conditionals, its
// skips included: a pop that may meet an empty stack on any path, or a push
// that may pass the depth below on any path, refuses the string, and so
// does a string whose skips the library would read otherwise than the
// scanner. A refused string is expanded as if tparm had returned null
// (docs/hardening.md).
#pragma once

namespace qe {

// How deep the stack may grow before a string is refused; the library's
// own stack is a little deeper.
constexpr int TPARM_SAFE_DEPTH = 16;

// Null when the library may expand `str`; otherwise a short reason
// ("pops an empty stack", ...), static text.
const char *tparm_refusal(const char *str);

}  // namespace qe
