#pragma once

#include <QString>

class QWidget;

// The message boxes of the program: one look for every notice and question
// (our own alert icon, rich text when the message holds a tag, at least about
// 600 pixels wide). Each function prepares the alert icons for the parent's
// device pixel ratio (the application's without parent) and runs the builder
// of its kind (messages/AlertBox.h, which also says how to put outside text
// into a message). The parent may be null: the box then takes the main window
// while one exists. Button labels come translated from the caller.
//
// There are no default arguments: the core's seams of the same names take
// fewer arguments (base/UserQuestions.h, base/CriticalMessage.h), and a
// default would make a call match both. GUI thread only.

// Ok alone (true), or Yes and No (true for Yes; Escape and closing answer No).
bool showInfoMessage(const QString& title, const QString& text, bool askYesNo, bool defaultYes, QWidget* parent);
bool showQuestionMessage(const QString& title, const QString& text, bool askYesNo, bool defaultYes, QWidget* parent);
bool showWarningMessage(const QString& title, const QString& text, bool askYesNo, bool defaultYes, QWidget* parent);
bool showCriticalMessage(const QString& title, const QString& text, bool askYesNo, bool defaultYes, QWidget* parent);
bool showSuccessMessage(const QString& title, const QString& text, bool askYesNo, bool defaultYes, QWidget* parent);
// The same without an icon.
bool showPlainMessage(const QString& title, const QString& text, bool askYesNo, bool defaultYes, QWidget* parent);

// Ok and one named action: true for Ok, Escape and closing; false for the action.
bool askWarningOkOrAction(const QString& title, const QString& text, const QString& actionLabel, bool defaultOk,
                          QWidget* parent);
bool askCriticalOkOrAction(const QString& title, const QString& text, const QString& actionLabel, bool defaultOk,
                           QWidget* parent);

// Two named buttons: true for the first; Escape and closing press the second.
bool askWarningTwoWay(const QString& title, const QString& text, const QString& firstLabel,
                      const QString& secondLabel, bool defaultFirst, QWidget* parent);

// Three named buttons: 0, 1 or 2; Escape and closing give 2.
int askWarningThreeWay(const QString& title, const QString& text, const QString& firstLabel,
                       const QString& secondLabel, const QString& thirdLabel, int defaultCode, QWidget* parent);
int askQuestionThreeWay(const QString& title, const QString& text, const QString& firstLabel,
                        const QString& secondLabel, const QString& thirdLabel, int defaultCode, QWidget* parent);
int askCriticalThreeWay(const QString& title, const QString& text, const QString& firstLabel,
                        const QString& secondLabel, const QString& thirdLabel, int defaultCode, QWidget* parent);
