#include "base/MemoryDiagnostic.h"

MemoryDiagnostic::MemoryDiagnostic()
{
    checkThread.startChecking();
}

MemoryDiagnostic::~MemoryDiagnostic()
{
    checkThread.stop();
}

std::shared_ptr<MemoryDiagnosticEntry> MemoryDiagnostic::allocate(const QByteArray& name)
{
    return checkThread.addEntry(name);
}
