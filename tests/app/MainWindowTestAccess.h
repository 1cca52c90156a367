#pragma once

#include "mainwindow/MainWindow.h"
#include "ui_MainWindow.h"

// The window's form for tests, which press its buttons and read its boxes;
// the program reaches the form only inside the window and the controllers it
// hands widgets to.
class MainWindowTestAccess
{
public:
    static Ui::MainWindow& form(const MainWindow& window) { return *window.ui; }
};
