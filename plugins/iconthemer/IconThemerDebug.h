#pragma once

#include <QDebug>

// One debug message of the engine, written only while its debug setting is
// on (the items after it are not even formatted otherwise). For use inside
// IconThemer's members.
#define ICON_DEBUG                                                                                                     \
    if (!s_debugEnabled) {                                                                                             \
    } else                                                                                                             \
        qDebug()
