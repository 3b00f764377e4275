#pragma once

namespace tv {
// Runs the program: start-up, the main window, the event loop. Returns the exit code.
int runApplication(int argc, char** argv);
} // namespace tv
