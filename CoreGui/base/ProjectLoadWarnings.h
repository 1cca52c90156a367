#pragma once

#include <QStringList>

// The process-wide list of problems that the project and settings readers
// tolerated while a file was read. Readers append; the main window shows the
// lines after an open and empties the list. GUI thread only, one read at a time.
class ProjectLoadWarnings
{
public:
    // Lines kept per read: a damaged file may give one problem per element,
    // millions of them. Past this one line says that more were left out.
    static constexpr int maxLines = 1000;

    static void add(const QString& line);
    static QStringList lines();
    static void clear();
};
