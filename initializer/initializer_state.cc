#include "initializer_state.h"

#include "text/program_name.h"

// Shown until the options are parsed; then the invocation name.
const char *program_name = "varn";

namespace varn {

initializer_state state;

}  // namespace varn
