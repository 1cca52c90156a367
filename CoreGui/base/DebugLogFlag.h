#pragma once

// Process-wide "debug log is open" flag. The application shell sets it when it
// opens or closes the debug log; core code reads it to decide whether to write
// optional diagnostic lines (event timing, path operation statistics).
// Safe to read and write from any thread.
bool debugLogFlag();
void setDebugLogFlag(bool on);
