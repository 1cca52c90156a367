#pragma once

#include <QString>

class QExpandingFrame;
class QTextBrowser;
class QWidget;

// A collapsible frame of the camera wizards holding one text view: a
// borderless read-only browser without scroll bars that opens no link and
// grows with its text, the frame outlined by a style sheet of its name.
QExpandingFrame* makeInfoFrame(const QString& objectName, const QString& title, bool expanded, QWidget* parent);
// The frame's text view; null for null.
QTextBrowser* infoFrameView(const QExpandingFrame* frame);
