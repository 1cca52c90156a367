#pragma once

#include "widgets/FileDialog.h"

#include <QList>
#include <QString>

// Answers the program's file dialogs while it lives: each request is noted,
// and answered with `answer` (empty: the user cancels).
struct ScriptedFileChoice {
    ScriptedFileChoice()
    {
        setFileDialogRunner([this](const FileDialogRequest& request) -> std::optional<FileDialogAnswer> {
            requests.append(request);
            if (answer.isEmpty())
                return std::nullopt;
            return FileDialogAnswer{{answer}, 0};
        });
    }
    ~ScriptedFileChoice() { setFileDialogRunner({}); }
    ScriptedFileChoice(const ScriptedFileChoice&) = delete;
    ScriptedFileChoice& operator=(const ScriptedFileChoice&) = delete;

    QString answer;
    QList<FileDialogRequest> requests;
};
