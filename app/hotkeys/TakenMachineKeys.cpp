#include "hotkeys/TakenMachineKeys.h"

#include "messages/AlertBox.h"
#include "messages/MessageBoxes.h"

#include <QCoreApplication>

void showTakenMachineKeys(const QStringList& takenKeys, QWidget* parent)
{
    if (takenKeys.isEmpty())
        return;
    const auto tr = [](const char* text) { return QCoreApplication::translate("TakenMachineKeys", text); };
    const QString text = tr("The imported hotkeys put these machine commands on keys that other commands had:") +
                         u'\n' + takenKeys.join(u'\n') + QStringLiteral("\n\n") +
                         tr("Pressing such a key now runs the machine. Change them in File > Preferences > "
                            "Edit Hotkeys if that is not what you want.");
    showWarningMessage(tr("Machine Commands on New Keys"), plainAlertText(text), false, false, parent);
}
