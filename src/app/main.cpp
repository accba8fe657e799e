/*
 * Passes the command line to program_main with an empty third argument.
 */
#include "app/ProgramMain.h"

int main(int argc, char** argv) { return hvac::app::program_main(argc, argv, {}); }
