#pragma once

#include <QString>

#include <functional>

// How core code asks a yes/no question in a warning box: the program installs
// a handler that shows one (tests install an answerer). Without a handler the
// default answer stands. GUI thread only.
using WarningQuestionHandler = std::function<bool(const QString& title, const QString& text, bool defaultYes)>;
void setWarningQuestionHandler(WarningQuestionHandler handler);
bool askWarningQuestion(const QString& title, const QString& text, bool defaultYes);
