#include "application/QVApplication.h"
#include "files/ProjectFiles.h"

#include "mainwindow/MainWindow.h"
#include "widgets/ReusableWidgetTypes.h"

#include <QFileOpenEvent>

QVApplication::QVApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    registerReusableWidgetTypes();
}

QVApplication::~QVApplication()
{
    delete fontModel;
}

bool QVApplication::event(QEvent* event)
{
    return openFileFromEvent(event) || QApplication::event(event);
}

bool openFileFromEvent(QEvent* event)
{
    if (event->type() != QEvent::FileOpen)
        return false;
    if (MainWindow* window = mainWindow())
        window->projectFiles().takeHandedOverFile(static_cast<QFileOpenEvent*>(event)->file());
    return true;
}
