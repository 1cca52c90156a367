#pragma once

#include "laser/dsp/DspSettingTable.h"

// The settings table of a Ruida controller of this model number: its rows
// (the docking, delay, focus and air rows only on the newer class of
// controllers, the second tube's rows by model), the 78 to 93 registers of the
// read, their scales and bit fields.
DspSettingTable ruidaSettingTable(int model);
// The same table without its rows: what a read needs to decode the registers.
DspSettingTable ruidaSettingCodec(int model);

// The two writes that end every write sequence, each with 0.
inline constexpr quint16 kRuidaWriteEndRegisters[] = {0x0207, 0x020B};
