// The program with an EZCad 3 marker and no board closes at once.
#include "GalvoProgramRun.h"

TEST_F(GalvoProgramRun, Ez3ClosingTheWindowEndsTheProgramWithTheWorkerJoined)
{
    closesPromptly(QStringLiteral("EZCad 3"));
}
