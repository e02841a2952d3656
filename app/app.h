// The program: command line, window mode and headless mode.
#pragma once

namespace bf {
int RunApp(int argc, char** argv);
}
