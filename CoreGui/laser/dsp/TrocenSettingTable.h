#pragma once

#include "laser/dsp/DspSettingTable.h"

// The settings table of a Trocen controller (the same for every model): its
// rows, the 41 registers of the batch read, their scales and the axis
// control registers' bit fields.
const DspSettingTable& trocenSettingTable();
