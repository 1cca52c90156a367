#pragma once

#include "base/MemoryDiagnosticThread.h"

#include <QObject>

// A heap-corruption hunt: guard blocks handed out by `allocate` are checked by
// a background thread until the diagnostic is destroyed.
class MemoryDiagnostic : public QObject
{
    Q_OBJECT
public:
    MemoryDiagnostic();
    ~MemoryDiagnostic() override;

    std::shared_ptr<MemoryDiagnosticEntry> allocate(const QByteArray& name);
    MemoryDiagnosticThread& checker() { return checkThread; }

private:
    MemoryDiagnosticThread checkThread;
};
