#include "initializer_state.h"

#include "program_name.h"

// Shown until the options are parsed; then the invocation name.
const char *program_name = "varn";

int erase_char_option = -1;
int interrupt_char_option = -1;
int kill_char_option = -1;

bool do_control_chars = false;
bool do_window_size = false;

termios tty_modes;
termios previous_modes;
termios saved_modes;
bool modes_saved = false;

bool reset_invoked = false;

int term_lines = -1;
int term_columns = -1;

const char *type_name = nullptr;
