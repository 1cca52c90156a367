#pragma once

#include "EventRecorder.h"

#include "base/LaserEvent.h"
#include "laser/framework/DriverUtilities.h"
#include "laser/framework/TargetFileNameQuestion.h"

#include <QCoreApplication>
#include <QStringList>

// Answers the driver's questions while it lives and records them.
struct DriverAnswers {
    DriverAnswers()
    {
        setDriverMessageHandler([this](Protocol*, const QString& title, const QString& text, bool, bool) {
            QCoreApplication::processEvents(); // a sound queued before the question arrives first
            questions << title + QStringLiteral(": ") + text;
            soundBeforeQuestion << recorder.codes().contains(LE_DeviceSound);
            return yes;
        });
        setTargetFileNameHandler([this](Protocol*, TargetFileNameRequest& request) {
            offered << request.name;
            if (!typed.isNull())
                request.name = typed;
            request.overwrite = overwrite;
            return true;
        });
    }
    ~DriverAnswers()
    {
        setDriverMessageHandler({});
        setTargetFileNameHandler(TargetFileNameHandler{});
    }

    EventRecorder recorder;
    bool yes = true;
    QString typed; // null: the offered name stands
    bool overwrite = false;
    QStringList questions;
    QList<bool> soundBeforeQuestion;
    QStringList offered;
};
