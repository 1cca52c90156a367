#pragma once

class Protocol;

// What the program asks of a DSP controller after it connects, each step on
// the controller's answers: the identification (and the model and bed the
// bridge discovery reads of it), the stored files with their
// run times, the head and the user origin, the settings table and the time
// estimate's limits from it, the counters, the rotary set-up and the scanning
// offsets of both lasers. The fuzz targets of the DSP replies run it on
// scripted answers; their seeders record it with the tests' fake controllers.
void runDspSession(Protocol& driver);
