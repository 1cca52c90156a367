#include "base/ProgressReporter.h"
#include "base/SeamRegistry.h"

#include <QMutex>

namespace {

// Counts and remembers, shows nothing, is never cancelled.
class SilentProgress final : public ProgressReporter {
public:
    void setRange(int, int) override {}
    void report(int value) override { current = value; }
    int value() const override { return current; }
    void setLabel(const QString&) override {}
    bool cancelled() const override { return false; }

private:
    int current = 0;
};

QMutex factoryMutex;
ProgressFactory& installedFactory()
{
    static ProgressFactory factory;
    return factory;
}

} // namespace

const SeamRegistration progressSeam("setProgressFactory", [] { return bool(installedFactory()); });

void setProgressFactory(ProgressFactory factory)
{
    QMutexLocker lock(&factoryMutex);
    installedFactory() = std::move(factory);
}

std::unique_ptr<ProgressReporter> createProgress(const ProgressRequest& request)
{
    ProgressFactory factory;
    {
        QMutexLocker lock(&factoryMutex);
        factory = installedFactory();
    }
    if (factory) {
        if (auto reporter = factory(request))
            return reporter;
    }
    return std::make_unique<SilentProgress>();
}
