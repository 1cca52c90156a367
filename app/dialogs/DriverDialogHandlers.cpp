#include "dialogs/DriverDialogHandlers.h"

#include "messages/GetTargetFilenameDialog.h"
#include "messages/AlertBox.h"
#include "messages/MessageBoxes.h"

#include "base/LaserEvent.h"
#include "laser/framework/DriverUtilities.h"
#include "laser/framework/TargetFileNameQuestion.h"

#include <QWidget>

namespace {

constexpr int kMinimumDialogWidth = 400;

QWidget* mainWindowWidget()
{
    return qobject_cast<QWidget*>(laserEventTarget());
}

bool askFileName(Protocol*, TargetFileNameRequest& request)
{
    GetTargetFilenameDialog dialog(mainWindowWidget());
    dialog.setMinimumWidth(kMinimumDialogWidth);
    dialog.setup(request.title, request.prompt, request.name, request.maxLength, request.overwrite,
                 request.canOverwrite);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    request.name = dialog.name();
    request.overwrite = dialog.overwrite();
    return true;
}

bool showMessage(Protocol*, const QString& title, const QString& text, bool askYesNo, bool defaultYes)
{
    return showPlainMessage(title, plainAlertText(text), askYesNo, defaultYes, mainWindowWidget());
}

} // namespace

void installDriverDialogHandlers()
{
    setTargetFileNameHandler(askFileName);
    setDriverMessageHandler(showMessage);
}
