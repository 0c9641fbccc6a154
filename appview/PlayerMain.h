#pragma once

// The player's whole life: logging decision, application object, first-run
// check, translation, main window, event loop. Returns the loop's exit code.
int playerMain(int argc, char **argv);
