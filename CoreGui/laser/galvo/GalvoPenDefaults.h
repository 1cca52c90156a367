#pragma once

class GalvoConfigImport;

// Adds the eight pen defaults ("Default_LaserOn_TC" to
// "Default_MaxJumpDistance": delays in microseconds, the jump speed in mm/s,
// the jump distance in mm) from the "Default" section of the importer's pen
// library (`penDefaultsPath`, an INI file) to its `values`. A key the section
// lacks, or one that is not a number, takes its default; a library without
// that section adds nothing. False, leaving the values, when the library
// cannot be read.
bool readPenDefaults(GalvoConfigImport& importer);
