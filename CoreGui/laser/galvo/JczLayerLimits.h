#pragma once

#include <QString>

class CutSetting;
struct GalvoDeviceSettings;

// What a JCZ board can take of a layer. Its list commands carry their values
// in 16-bit words (the frequency as a period code of 2·10^7/f for fibre
// sources and 10^7/f for the others, speeds in galvo units, delays and pulse
// lengths in board ticks); a value beyond a word would reach the board cut
// to its low 16 bits or held at the word's end, and one below it (a negative
// delay from a file) wrapped round to the word's top, so a layer needing
// one is refused instead.

// The lowest and highest pulse frequency, in Hz, the board can be told for a
// laser type ("Laser_Type": 0 CO2, 1 fibre, 2 UV, 3 SPI); 0 for a type whose
// list sets no frequency.
double jczLowestFrequencyHz(int laserType);
double jczHighestFrequencyHz(int laserType);

// The lowest frequency, in kHz rounded up to a box's decimals, that the layer
// and device boxes offer for a marker of the kind named and the laser type:
// the JCZ board's lowest; 0 for the other kinds, whose boards take any.
double galvoLowestFrequencyKHz(const QString& kindName, int laserType, int decimals = 3);

// Why the board cannot mark the layer with these device settings: a
// frequency out of its range, or a speed, delay, power or pulse length
// below or above its word, the range named. `variesPower`: some of the
// layer's paths vary their power, and jump at the layer's own speeds. Empty
// when it can.
QString jczLayerWordRefusal(const CutSetting& setting, const GalvoDeviceSettings& galvo, bool variesPower = false);
