#pragma once

// Host stand-in for the development kit's debug stub.

// True while a host debugger is attached to the program.
bool DBIsDebuggerPresent();

// Stops at a breakpoint (only meaningful under a debugger).
void DBBreak();
