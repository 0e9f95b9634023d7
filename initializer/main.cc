// varn, also installed as reset: puts the terminal on standard error into a
// known state for its type.
#include "run_sequence.h"

int main(int argc, char **argv) { return run_initializer(argc, argv); }
