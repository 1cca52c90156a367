#pragma once

#include <QApplication>

// The program's application object; main creates the one instance on its
// stack. It hands the desktop's requests to open a file to the main window.
class QVApplication : public QApplication
{
    Q_OBJECT
public:
    QVApplication(int& argc, char** argv);

protected:
    bool event(QEvent* event) override;
};

// A file-open request of the desktop goes to the main window when one exists
// (before that it opens nothing). True when the event was such a request.
bool openFileFromEvent(QEvent* event);
