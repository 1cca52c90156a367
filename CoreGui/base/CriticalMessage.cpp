#include "base/CriticalMessage.h"

#include <QDebug>

namespace {
CriticalMessageHandler& handler()
{
    static CriticalMessageHandler h;
    return h;
}
} // namespace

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
