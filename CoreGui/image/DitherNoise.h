#pragma once

#include <QtGlobal>

// Fills the dithering noise table: values from -255 to 256 from a generator
// reseeded on every call, so the table is the same in every run and for every
// image.
void fillDitherNoise(qint16* table, int length);
