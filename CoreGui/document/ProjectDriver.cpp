#include "document/ProjectDriver.h"
#include "base/SeamRegistry.h"

namespace {
ProjectDriver* installed = nullptr;
const SeamRegistration projectDriverSeam("setCurrentProjectDriver", [] { return installed != nullptr; });
}

ProjectDriver* currentProjectDriver()
{
    return installed;
}

void setCurrentProjectDriver(ProjectDriver* driver)
{
    installed = driver;
}
