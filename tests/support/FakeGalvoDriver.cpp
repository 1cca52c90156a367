#include "FakeGalvoDriver.h"

FakeGalvoDriver::FakeGalvoDriver()
{
    galvo = true;
    ApplySettings(&device);
}
