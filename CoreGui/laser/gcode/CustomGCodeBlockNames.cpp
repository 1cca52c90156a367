#include "laser/gcode/CustomGCodeBlockNames.h"

#include <QCoreApplication>

namespace {
struct BlockName {
    const char* name;
    bool inEditor;
    const char* title; // null: no title
    const char* help;
};

constexpr BlockName kBlocks[] = {
    {"header", true, QT_TRANSLATE_NOOP("CustomGCodeScript", "Job Header"),
     QT_TRANSLATE_NOOP("CustomGCodeScript",
                       "A header at the beginning of the job output. Leave blank for software defaults.")},
    {"home", true, QT_TRANSLATE_NOOP("CustomGCodeScript", "Home"),
     QT_TRANSLATE_NOOP("CustomGCodeScript", "Machine homing routine")},
    {"home_x", true, nullptr, nullptr},
    {"home_y", true, nullptr, nullptr},
    {"home_z", true, nullptr, nullptr},
    {"on_connect", false, nullptr, nullptr},
    {"focus_z", true, QT_TRANSLATE_NOOP("CustomGCodeScript", "Focus Z"),
     QT_TRANSLATE_NOOP("CustomGCodeScript", "Z axis laser focus (if applicable).")},
    {"start_user", true, QT_TRANSLATE_NOOP("CustomGCodeScript", "User Start Script"),
     QT_TRANSLATE_NOOP("CustomGCodeScript", "This will be inserted at the start of the job")},
    {"end_user", true, QT_TRANSLATE_NOOP("CustomGCodeScript", "User End Script"),
     QT_TRANSLATE_NOOP("CustomGCodeScript", "This will be inserted at the end of the job")},
    {"tool_on", true, QT_TRANSLATE_NOOP("CustomGCodeScript", "Tool On"),
     QT_TRANSLATE_NOOP("CustomGCodeScript", "Enable the tool")},
    {"alt_tool_on", true, QT_TRANSLATE_NOOP("CustomGCodeScript", "2nd Tool On"),
     QT_TRANSLATE_NOOP("CustomGCodeScript", "Enable the 2nd tool")},
    {"tool_off", true, QT_TRANSLATE_NOOP("CustomGCodeScript", "Tool Off"),
     QT_TRANSLATE_NOOP("CustomGCodeScript", "Disable the tool")},
    {"tool_change", false, nullptr, nullptr},
    {"tool_probe", true, nullptr, nullptr},
    {"probe", true, nullptr, nullptr},
    {"fire_on", true, QT_TRANSLATE_NOOP("CustomGCodeScript", "Fire On"),
     QT_TRANSLATE_NOOP("CustomGCodeScript", "Fire laser in place or while jogging")},
    {"fire_off", true, QT_TRANSLATE_NOOP("CustomGCodeScript", "Fire Off"),
     QT_TRANSLATE_NOOP("CustomGCodeScript", "Stop firing laser in place or after jogging")},
    {"pierce", true, QT_TRANSLATE_NOOP("CustomGCodeScript", "Pierce"),
     QT_TRANSLATE_NOOP("CustomGCodeScript", "Fire the laser initially without moving")},
    {"dwell", true, QT_TRANSLATE_NOOP("CustomGCodeScript", "Dwell"),
     QT_TRANSLATE_NOOP("CustomGCodeScript", "Command to pause movement for given time")},
    {"air_on", true, QT_TRANSLATE_NOOP("CustomGCodeScript", "Air On"),
     QT_TRANSLATE_NOOP("CustomGCodeScript", "Turn on air assist")},
    {"air_off", true, QT_TRANSLATE_NOOP("CustomGCodeScript", "Air Off"),
     QT_TRANSLATE_NOOP("CustomGCodeScript", "Turn off air assist")},
    {"coolant_on", true, nullptr, nullptr},
    {"coolant_off", true, nullptr, nullptr},
    {"vacuum_on", true, nullptr, nullptr},
    {"vacuum_off", true, nullptr, nullptr},
    {"op_start", true, QT_TRANSLATE_NOOP("CustomGCodeScript", "Layer Start"),
     QT_TRANSLATE_NOOP("CustomGCodeScript", "Commands to run before each layer")},
    {"op_end", false, nullptr, nullptr},
    {"move_cut", true, QT_TRANSLATE_NOOP("CustomGCodeScript", "Cut Move"),
     QT_TRANSLATE_NOOP("CustomGCodeScript", "Move while cutting (typically G1)")},
    {"raster", true, QT_TRANSLATE_NOOP("CustomGCodeScript", "Raster Move"),
     QT_TRANSLATE_NOOP("CustomGCodeScript", "Move while engraving a raster image")},
    {"move_rapid", true, QT_TRANSLATE_NOOP("CustomGCodeScript", "Rapid Move"),
     QT_TRANSLATE_NOOP("CustomGCodeScript", "Move without cutting (typically G0)")},
    {"safe_rapid", true, QT_TRANSLATE_NOOP("CustomGCodeScript", "Safe Rapid"),
     QT_TRANSLATE_NOOP("CustomGCodeScript", "Rapid move at a safe height")},
    {"abort", true, QT_TRANSLATE_NOOP("CustomGCodeScript", "Abort"),
     QT_TRANSLATE_NOOP("CustomGCodeScript", "Immediate abort command")},
    {"pause", true, QT_TRANSLATE_NOOP("CustomGCodeScript", "Pause"),
     QT_TRANSLATE_NOOP("CustomGCodeScript", "Immediate pause command")},
    {"resume", true, QT_TRANSLATE_NOOP("CustomGCodeScript", "Resume"),
     QT_TRANSLATE_NOOP("CustomGCodeScript", "Resume after pause command")},
    {"end_cmd", true, QT_TRANSLATE_NOOP("CustomGCodeScript", "Job End"),
     QT_TRANSLATE_NOOP("CustomGCodeScript", "Job completion command, such as M2")},
    {"get_pos", true, QT_TRANSLATE_NOOP("CustomGCodeScript", "Get Position"),
     QT_TRANSLATE_NOOP("CustomGCodeScript", "Get position command")},
    {"get_status", true, QT_TRANSLATE_NOOP("CustomGCodeScript", "Get Status"),
     QT_TRANSLATE_NOOP("CustomGCodeScript", "Get status command (often the same as Get Position)")},
    {"print_progress", true, QT_TRANSLATE_NOOP("CustomGCodeScript", "Print Progress"),
     QT_TRANSLATE_NOOP("CustomGCodeScript", "Output Progress percent for display on machine panel")},
    {"zero_all", false, nullptr, nullptr},
    {"zero_x", false, nullptr, nullptr},
    {"zero_y", false, nullptr, nullptr},
    {"zero_z", false, nullptr, nullptr},
    {"metric_modal", true, QT_TRANSLATE_NOOP("CustomGCodeScript", "Metric Modal"),
     QT_TRANSLATE_NOOP("CustomGCodeScript", "Set the machine to metric units")},
    {"imperial_modal", true, QT_TRANSLATE_NOOP("CustomGCodeScript", "Imperial Modal"),
     QT_TRANSLATE_NOOP("CustomGCodeScript", "Set the machine to imperial units")},
    {"work_offset", true, QT_TRANSLATE_NOOP("CustomGCodeScript", "Work Coordinate System"),
     QT_TRANSLATE_NOOP("CustomGCodeScript", "Which work coordinate system to use, such as G54, G55, G56, etc.")},
};
static_assert(std::size(kBlocks) == 45);
} // namespace

QStringList customGCodeBlockNames()
{
    QStringList names;
    for (const BlockName& block : kBlocks)
        names.append(QString::fromLatin1(block.name));
    return names;
}

QStringList customGCodeEditorBlocks()
{
    QStringList names;
    for (const BlockName& block : kBlocks) {
        if (block.inEditor)
            names.append(QString::fromLatin1(block.name));
    }
    return names;
}

QMap<QString, CustomGCodeBlockTitle> customGCodeBlockTitles()
{
    QMap<QString, CustomGCodeBlockTitle> titles;
    for (const BlockName& block : kBlocks) {
        if (!block.title)
            continue;
        const QString key = QString::fromLatin1(block.name);
        titles.insert(key, {key, QCoreApplication::translate("CustomGCodeScript", block.title),
                            QCoreApplication::translate("CustomGCodeScript", block.help)});
    }
    return titles;
}

QMap<QString, QString> customGCodeBlockFallbacks()
{
    return {{QStringLiteral("raster"), QStringLiteral("move_cut")}};
}
