/*
 * Hands the process arguments to RunApp and returns its exit code.
 */
#include "app/app.h"

int main(int argc, char** argv) { return bf::RunApp(argc, argv); }
