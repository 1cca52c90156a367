#include "laser/galvo/GalvoPollPace.h"

void GalvoPollPace::next()
{
    if (clock.isValid())
        sleep.us(intervalUs - clock.nsecsElapsed() / 1000);
    clock.start();
}
