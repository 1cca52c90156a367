#include "ShellWindow.h"

#include "base/LaserEvent.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>

namespace {
QPointer<ShellWindow>& registeredWindow()
{
    static QPointer<ShellWindow> window;
    return window;
}
} // namespace

ShellWindow* mainWindow()
{
    return registeredWindow();
}

ShellWindow::ShellWindow(QWidget* parent) : QMainWindow(parent)
{
    auto* workspace = new QLabel(this);
    workspace->setAlignment(Qt::AlignCenter);
    setCentralWidget(workspace);
    resize(1280, 800);
    refreshTitle();
    setLaserEventTarget(this);
    registeredWindow() = this;
}

ShellWindow::~ShellWindow()
{
    if (laserEventTarget() == this)
        setLaserEventTarget(nullptr);
    if (registeredWindow() == this)
        registeredWindow() = nullptr;
}

void ShellWindow::takeHandedOverFile(const QString& path)
{
    // Opening it is the project commands' part; until they exist the request is logged.
    qInfo("File handed over by a later start: %s", qUtf8Printable(path));
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}

void ShellWindow::refreshTitle()
{
    setWindowTitle(QApplication::applicationDisplayName());
}

bool ShellWindow::event(QEvent* event)
{
    switch (static_cast<int>(event->type())) {
    case LE_Repaint:
        centralWidget()->update();
        return true;
    case LE_SettingsChanged:
        refreshTitle();
        return true;
    default:
        return QMainWindow::event(event);
    }
}
