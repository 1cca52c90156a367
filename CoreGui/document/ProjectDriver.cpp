#include "document/ProjectDriver.h"

namespace {
ProjectDriver* installed = nullptr;
}

ProjectDriver* currentProjectDriver()
{
    return installed;
}

void setCurrentProjectDriver(ProjectDriver* driver)
{
    installed = driver;
}
