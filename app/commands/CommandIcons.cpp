#include "commands/CommandIcons.h"

#include <QAction>
#include <QIcon>
#include <QWidget>

namespace {

// The action's object name and the file name of its picture under :/res/icons/.
constexpr std::pair<const char*, const char*> laserCommandIcons[] = {
    {"actionFrame_Laser", "frame-all-128"},
    {"actionRubber_Band_Frame_Laser", "circle-dashed-6-256"},
    {"actionHome_Laser", "home-3-128"},
    {"actionGo_to_User_Origin", "go-to-origin"},
    {"actionStartLaser", "play-128"},
    {"actionPause_Laser", "pause-128"},
    {"actionStop_Laser", "stop-128"},
    {"actionSend_to_Laser", "arrow-up-6-128"},
    {"actionTest_Fire_Vexlar", "test-fire"},
    {"actionDevice_Management", "settings-24-128"},
    {"actionCameraDevice_Management", "camera-4-128"},
    {"actionTrace_Image", "trace-image"},
    {"actionConvert_to_Bitmap", "convert-to-bitmap"},
    {"actionClose_Path", "close-path"},
    {"actionResize_Slots", "slot"},
    {"actionEdit_Array", "grid-three-up-128"},
    {"actionEdit_BarCode", "qrcode"},
    {"actionAdd_To_Current_Art_Library", "art-library"},
    {"actionAdd_To_New_Art_Library", "art-library"},
};

QList<std::pair<QString, QString>> buildList()
{
    QList<std::pair<QString, QString>> list;
    for (const auto& [action, file] : laserCommandIcons)
        list.append({QLatin1String(action), QStringLiteral(":/res/icons/%1.png").arg(QLatin1String(file))});
    return list;
}

} // namespace

const QList<std::pair<QString, QString>>& commandIcons()
{
    static const QList<std::pair<QString, QString>> list = buildList();
    return list;
}

void giveCommandsTheirIcons(const QWidget& window)
{
    for (const auto& [name, resource] : commandIcons())
        if (auto* action = window.findChild<QAction*>(name))
            action->setIcon(QIcon(resource));
}
