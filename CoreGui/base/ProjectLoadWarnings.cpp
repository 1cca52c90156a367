#include "base/ProjectLoadWarnings.h"

#include <QCoreApplication>

namespace {
QStringList& warningList()
{
    static QStringList list;
    return list;
}
} // namespace

void ProjectLoadWarnings::add(const QString& line)
{
    QStringList& list = warningList();
    if (list.size() < maxLines)
        list.append(line);
    else if (list.size() == maxLines)
        list.append(QCoreApplication::translate("ProjectLoadWarnings", "Further problems were found; only the first %1 "
                                                                       "are listed.")
                        .arg(maxLines));
}

QStringList ProjectLoadWarnings::lines()
{
    return warningList();
}

void ProjectLoadWarnings::clear()
{
    warningList().clear();
}
