/*
 * Exits with the status run returns; closing the window ends the process inside run.
 */
#include "lib/run.h"

int main(int argc, char** argv) { return kalvento::run(argc, argv); }
