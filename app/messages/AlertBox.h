#pragma once

#include <QPixmap>
#include <QString>
#include <QStringList>

#include <functional>

class QMessageBox;
class QWidget;

// The four builders behind every message box of the program. Each shows one
// modal box with the given icon (an alert icon, or an empty pixmap for none),
// blocks in the box's own event loop and destroys the box before returning.
// A box without parent takes the main window as parent, while one exists.
//
// A text with a tag (anything matching "<[^>]*>") is shown as rich text, with
// clickable links; other texts keep the toolkit's automatic format. Outside
// text (file names, controller replies, server texts) put into a message with
// tags must be escaped with toHtmlEscaped(); a plain message that holds
// outside text goes through plainAlertText(). GUI thread only.

// Ok alone (always true), or Yes and No (true for Yes; Escape and closing
// answer No). Yes and No also answer the plain keys Y and N.
bool showAlertMessage(const QString& title, const QString& text, const QPixmap& icon, bool askYesNo, bool defaultYes,
                      QWidget* parent);
// Ok and one named action: true for Ok, Escape and closing; false for the action.
bool askAlertOkOrAction(const QString& title, const QString& text, const QString& actionLabel, const QPixmap& icon,
                        bool defaultOk, QWidget* parent);
// Two named buttons: true for the first; Escape and closing press the second.
bool askAlertTwoWay(const QString& title, const QString& text, const QString& firstLabel, const QString& secondLabel,
                    bool defaultFirst, const QPixmap& icon, QWidget* parent);
// Three named buttons: 0, 1 or 2 for the button pressed; Escape and closing
// give 2. A defaultCode outside 0..2 sets no default button.
int askAlertThreeWay(const QString& title, const QString& text, const QString& firstLabel,
                     const QString& secondLabel, const QString& thirdLabel, int defaultCode, const QPixmap& icon,
                     QWidget* parent);

// A box that waits beside its window for an answer, while the window stays
// usable: not modal, no default button (Enter presses nothing), the last
// button also Escape. When a text entry had the keyboard as it opens, the
// entry keeps it, so that typing meant for it never lands in the box.
// answered runs once, when the box closes: with the index of the button
// clicked, or -1 when it was closed otherwise (closeDialogsAsCancelled). The
// box deletes itself on closing; the pointer is for raising it.
QMessageBox* showWaitingAlert(const QString& title, const QString& text, const QStringList& buttons,
                              const QPixmap& icon, std::function<void(int)> answered, QWidget* parent);

// Every way out of the program: each open dialog closes as cancelled (its
// reject), and from then on no box opens (each builder returns its
// escape answer at once), so nothing a closing dialog leads to can act
// (a page handed to the browser, a further question).
void closeDialogsAsCancelled();
// Whether closeDialogsAsCancelled has run: the program is ending.
bool programEnding();
// Boxes open again after closeDialogsAsCancelled: for a process that outlives a
// program's end, as a test program does whose cases end one window after another.
void resumeAlertsAfterProgramEnd();

// A plain text as rich text that shows exactly that text: markup characters
// escaped, line breaks kept. For messages that carry outside text.
QString plainAlertText(const QString& text);
