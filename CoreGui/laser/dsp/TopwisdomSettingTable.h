#pragma once

#include "laser/dsp/DspSettingTable.h"

// The settings table of a TopWisdom controller (the same for every model):
// its rows, the 59 registers of the batch read, their scales and bit fields.
// Rows whose register the read does not ask for are left out: the editor
// would never show them.
const DspSettingTable& topwisdomSettingTable();
