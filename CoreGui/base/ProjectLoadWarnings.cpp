#include "base/ProjectLoadWarnings.h"

namespace {
QStringList& warningList()
{
    static QStringList list;
    return list;
}
} // namespace

void ProjectLoadWarnings::add(const QString& line)
{
    warningList().append(line);
}

QStringList ProjectLoadWarnings::lines()
{
    return warningList();
}

void ProjectLoadWarnings::clear()
{
    warningList().clear();
}
