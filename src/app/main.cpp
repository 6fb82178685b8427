/*
 * Hands the command line to runApp, whose result becomes the exit code.
 */
#include "app/app.h"

int main(int argc, char** argv) { return castra::runApp(argc, argv); }
