#pragma once

#include <QMainWindow>

// The program's top-level window and the receiver of application events.
// It registers itself as the event target and as the main window (the
// default parent of message boxes) for its lifetime.
class ShellWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit ShellWindow(QWidget* parent = nullptr);
    ~ShellWindow() override;

public slots:
    // A later start of the program handed this file over: come to the front.
    void takeHandedOverFile(const QString& path);

protected:
    bool event(QEvent* event) override;

private:
    void refreshTitle();
};

// The main window while one exists, else null. GUI thread only.
ShellWindow* mainWindow();
