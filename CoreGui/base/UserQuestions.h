#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// How core code puts a warning question to the user: the program installs
// handlers that show the message boxes (tests install answers). Without a
// handler the question goes to the warning log and takes its default answer.
// GUI thread only.

// A warning box with three named buttons (the third is the escape button);
// the index of the button pressed.
using ThreeWayQuestionHandler =
    std::function<int(const QString& title, const QString& text, const QStringList& buttons, int defaultButton)>;
void setThreeWayQuestionHandler(ThreeWayQuestionHandler handler);
int askWarningThreeWay(const QString& title, const QString& text, const QStringList& buttons, int defaultButton);

// A warning box; with askYesNo a Yes/No question (true for Yes).
using WarningMessageHandler =
    std::function<bool(const QString& title, const QString& text, bool askYesNo, bool defaultYes)>;
void setWarningMessageHandler(WarningMessageHandler handler);
bool showWarningMessage(const QString& title, const QString& text, bool askYesNo, bool defaultYes);
