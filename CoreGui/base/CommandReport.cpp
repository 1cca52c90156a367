#include "base/CommandReport.h"
#include "base/SeamRegistry.h"

#include <QDebug>

namespace {
CommandReportHandler& handler()
{
    static CommandReportHandler h;
    return h;
}
} // namespace

const SeamRegistration commandReportSeam("setCommandReportHandler", [] { return bool(handler()); });

void setCommandReportHandler(CommandReportHandler h)
{
    handler() = std::move(h);
}

void reportCommandMessage(const QString& text, CommandReportLevel level)
{
    if (handler())
        handler()(level, text);
    else
        qInfo().noquote() << text;
}
