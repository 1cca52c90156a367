// The program with a JCZ marker and no board closes at once.
#include "GalvoProgramRun.h"

TEST_F(GalvoProgramRun, JczClosingTheWindowEndsTheProgramWithTheWorkerJoined)
{
    closesPromptly(QStringLiteral("JCZFiber"));
}
