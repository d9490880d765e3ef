/*
 * Passes the command line to RunFrontEnd and exits with its result.
 */
#include "ui/front_end.h"

int main(int argc, char** argv) { return tolvane::RunFrontEnd(argc, argv); }
