#pragma once

#include <QStringList>

// The process-wide list of problems that the project and settings readers
// tolerated while a file was read. Readers append; the main window shows the
// lines after an open and empties the list. GUI thread only, one read at a time.
class ProjectLoadWarnings
{
public:
    static void add(const QString& line);
    static QStringList lines();
    static void clear();
};
