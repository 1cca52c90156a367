#pragma once

#include <QCoreApplication>

// The application object that global state and Qt's event machinery need;
// created on first use and kept for the whole run.
inline void ensureApplication()
{
    static int argc = 1;
    static char name[] = "CorvaneBench";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
}
