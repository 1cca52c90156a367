#pragma once

#include <QCoreApplication>
#include <QString>

// Texts that moved out of the main window keep its translation context, in
// which the translations have them.
inline QString windowTr(const char* text, const char* comment = nullptr)
{
    return QCoreApplication::translate("MainWindow", text, comment);
}
