#include "base/SeamRegistry.h"

#include <QList>
#include <QMutex>
#include <QMutexLocker>

#include <utility>

namespace {
struct Registry {
    QMutex mutex;
    QList<std::pair<const char*, SeamProbe>> seams;
};

// Made on first use: registrations run during static initialisation.
Registry& registry()
{
    static Registry r;
    return r;
}
} // namespace

SeamRegistration::SeamRegistration(const char* name, SeamProbe installed)
{
    Registry& r = registry();
    const QMutexLocker lock(&r.mutex);
    r.seams.append({name, installed});
}

QStringList registeredSeams()
{
    Registry& r = registry();
    const QMutexLocker lock(&r.mutex);
    QStringList names;
    for (const auto& [name, probe] : std::as_const(r.seams))
        names.append(QString::fromLatin1(name));
    return names;
}

QStringList emptySeams()
{
    Registry& r = registry();
    const QMutexLocker lock(&r.mutex);
    QStringList names;
    for (const auto& [name, probe] : std::as_const(r.seams))
        if (!probe())
            names.append(QString::fromLatin1(name));
    return names;
}

QStringList hookGaps(const char* record, std::initializer_list<HookState> hooks)
{
    QStringList names;
    for (const HookState& hook : hooks)
        if (!hook.installed)
            names.append(QStringLiteral("%1::%2").arg(QLatin1StringView(record), QLatin1StringView(hook.name)));
    return names;
}
