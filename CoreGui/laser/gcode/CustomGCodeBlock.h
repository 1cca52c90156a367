#pragma once

#include "laser/gcode/CustomGCodeVariables.h"

#include <QByteArray>
#include <QList>
#include <QString>

// One piece of a parsed custom G-code block: a literal to emit, where "%1"
// stands for the printed value (variable tokens) or the mode command (mode
// tokens).
struct CustomGCodeToken {
    enum ModeKind : qint32 { Relative = 0, Absolute = 1, Restore = 2 };
    enum ModalCode : qint32 { NoModal = 0, ModalG90 = 1, ModalG91 = 2, ModalG0 = 5, ModalG1 = 6 };

    bool optional = false;    // from a bracketed command letter, "[X]{x}"
    bool hasVariable = false;
    bool mode = false;        // |REL|, |ABS| or |RESTORE|
    bool starred = false;     // {*z}: the line is dropped unless a starred variable changed
    bool lineBreak = false;
    bool comment = false;
    qint32 lineGroup = -1;    // line breaks before the token; -1 for the implicit restore
    qint32 modeKind = Relative;
    qint32 modalCode = NoModal;
    QString variableName;
    qint32 variableIndex = CustomGCodeVariables::None;
    QByteArray literal;
};

// A block text parsed into tokens. A block that did not parse keeps its
// message and cannot be expanded.
struct CustomGCodeBlock {
    QList<CustomGCodeToken> tokens;
    QByteArray source;      // Latin-1
    QByteArray defaultText; // the built-in default's text, kept when the block parsed
    bool ok = false;
    QString error;
};
