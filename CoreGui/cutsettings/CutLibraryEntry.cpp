#include "cutsettings/CutLibraryEntry.h"

#include "base/DisplayUnits.h"

#include <QCoreApplication>

namespace {
bool hasNoThickness(const CutLibraryEntry& entry)
{
    return entry.thickness == CutLibraryEntry::noThickness;
}
} // namespace

QString CutLibraryEntry::linkPath() const
{
    const QString thicknessText = hasNoThickness(*this) && !noThickTitle.isEmpty()
                                      ? noThickTitle
                                      : QString::number(thickness, 'f', 4);
    return QStringLiteral("%1/%2/%3").arg(material, thicknessText, description);
}

QString CutLibraryEntry::displayTitle() const
{
    QString thicknessText;
    if (!hasNoThickness(*this)) {
        const DisplayUnits& units = controlUnits();
        thicknessText = QString::number(thickness * units.distanceFactor, 'f', 4) + units.unitAbbrev;
    } else if (!noThickTitle.isEmpty()) {
        thicknessText = noThickTitle;
    } else {
        thicknessText = QCoreApplication::translate("CutLibraryEntry", "no thickness");
    }
    return QStringLiteral("%1 > %2 > %3").arg(material, thicknessText, description);
}
