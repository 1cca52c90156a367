#include "base/CommandReport.h"

#include <QDebug>

namespace {
CommandReportHandler& handler()
{
    static CommandReportHandler h;
    return h;
}
} // namespace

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
