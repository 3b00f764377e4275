/*
 * Passes the command line on and returns runApplication's result as exit code.
 */
#include "shell/app.h"

int main(int argc, char** argv) { return tv::runApplication(argc, argv); }
