#include "cutsettings/CutType.h"

#include <QCoreApplication>

namespace {
// Indexed by type + 1; the retired type keeps its name only for reading.
const char* const kTypeNames[] = {"", "Cut", "Scan", "Offset", "Scan+Cut", "Image", "Tool"};
} // namespace

QString cutTypeName(int type)
{
    return cutTypeNameView(type);
}

QLatin1StringView cutTypeNameView(int type)
{
    if (type < CutType_Cut || type > CutType_Tool || type == CutType_ScanCut)
        return {};
    return QLatin1StringView(kTypeNames[type + 1]);
}

bool cutTypeFromName(const QString& name, int& type)
{
    for (int t = CutType_Cut; t <= CutType_Tool; ++t) {
        if (name == QLatin1StringView(kTypeNames[t + 1])) {
            type = t;
            return true;
        }
    }
    return false;
}

QString cutTypeDisplayName(int type)
{
    switch (type) {
    case CutType_Cut:
        return QCoreApplication::translate("QObject", "Line", "type of cut");
    case CutType_Scan:
        return QCoreApplication::translate("QObject", "Fill", "type of cut");
    case CutType_Offset:
        return QCoreApplication::translate("QObject", "Offset Fill", "type of cut");
    case CutType_Image:
        return QCoreApplication::translate("QObject", "Image");
    case CutType_Tool:
        return QCoreApplication::translate("QObject", "Tool");
    default:
        return QString();
    }
}
