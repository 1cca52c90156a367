#include "image/DitherNoise.h"

#include <random>

void fillDitherNoise(qint16* table, int length)
{
    std::minstd_rand generator(1);
    for (int i = 0; i < length; ++i)
        table[i] = qint16(int(generator() & 0x1FF) - 255);
}
