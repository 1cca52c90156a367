#include "base/CriticalMessage.h"
#include "base/SeamRegistry.h"

#include <QDebug>

namespace {
CriticalMessageHandler& handler()
{
    static CriticalMessageHandler h;
    return h;
}
} // namespace

const SeamRegistration criticalSeam("setCriticalMessageHandler", [] { return bool(handler()); });

void setCriticalMessageHandler(CriticalMessageHandler h)
{
    handler() = std::move(h);
}

void showCriticalMessage(const QString& title, const QString& text)
{
    if (handler())
        handler()(title, text);
    else
        qWarning().noquote() << title << ":" << text;
}
