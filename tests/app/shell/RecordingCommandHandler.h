#pragma once

#include "shell/CommandPort.h"

#include <QStringList>

// A command port handler that notes what it was asked and answers as the
// test says.
struct RecordingCommandHandler : CommandPort::Handler {
    bool acceptsCommands() const override { return enabled; }
    bool modalDialogOpen() const override { return modal; }
    void loadFile(const QString& path) override { calls.append("load " + path); }
    bool forceLoadFile(const QString& path) override
    {
        calls.append("forceload " + path);
        return copyAsideWorks;
    }
    void importFile(const QString& path) override { calls.append("import " + path); }
    bool selectDevice(const QString& name) override
    {
        calls.append("laser " + name);
        return name == "GRBL";
    }
    bool startJob() override
    {
        calls.append("start");
        return idle;
    }
    bool driverIdle() const override { return idle; }
    void closeWindow() override { calls.append("close"); }
    bool forceCloseWindow() override
    {
        calls.append("forceclose");
        return copyAsideWorks;
    }

    bool enabled = true;
    bool modal = false;
    bool copyAsideWorks = true;
    bool idle = true;
    QStringList calls;
};
