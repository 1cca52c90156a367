#include "camera/wizards/AlignmentOriginCheck.h"

#include "messages/MessageBoxes.h"

#include "job/JobSettings.h"
#include "laser/dsp/Protocol_Trocen.h"

#include <QCoreApplication>

namespace {

QString checkText(const char* text)
{
    return QCoreApplication::translate("AlignmentOriginCheck", text);
}

// The Trocen's origin-mode register, read as a Start From mode. An
// unanswered read leaves the value it started from (controller setting),
// which does not pass.
bool trocenUsesSoftOrigin(Protocol& driver)
{
    auto* trocen = qobject_cast<Protocol_Trocen*>(&driver);
    if (!trocen)
        return false;
    int mode = JobSettings::ControllerSetting;
    return trocen->readOnOffRegister(mode) && mode == JobSettings::AbsoluteCoords;
}

} // namespace

bool checkAlignmentOrigin(QWidget* parent, Protocol* driver, std::optional<int> startFromMode)
{
    if (!startFromMode || *startFromMode == JobSettings::AbsoluteCoords)
        return true;
    if (*startFromMode == JobSettings::ControllerSetting && driver
        && driver->GetDeviceName() == QLatin1String("Trocen-AWC")) {
        if (trocenUsesSoftOrigin(*driver))
            return true;
        showInfoMessage(checkText("Set Controller Origin Mode"),
                        checkText("Using the menu on your controller, set the origin mode to 'Soft Origin' before "
                                  "continuing"),
                        false, false, parent);
        return false;
    }
    showWarningMessage(checkText("Cannot Align Camera"),
                       checkText("Camera alignment requires the cut origin to be set to 'Absolute Coords'. Please "
                                 "change the cut origin in the main window before continuing."),
                       false, false, parent);
    return false;
}
