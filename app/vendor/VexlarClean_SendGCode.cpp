#include "vendor/VexlarClean_SendGCode.h"

namespace {
// Lowers the laser unit over the lens housing and makes that height Z 0.
const QByteArray lowerUnit = QByteArrayLiteral("G0Z-10\nG28.3Z0\n");
// Raises the unit off the housing and makes that height Z 50.
const QByteArray raiseUnit = QByteArrayLiteral("G0Z60\nG28.3Z50\n");
} // namespace

VexlarClean_SendGCode::VexlarClean_SendGCode(GCodeSender sender, QWidget* parent)
    : QWizardPage(parent), sender(std::move(sender))
{
}

QByteArray VexlarClean_SendGCode::forwardCode(int step)
{
    switch (step) {
    case 0:
        // The head to the middle of the bed, then down onto the housing.
        return "G0X250Y150\n" + lowerUnit;
    case 2:
        return raiseUnit;
    case 9:
        return lowerUnit;
    case 11:
        // Up again and parked at the front.
        return raiseUnit + "G0X0Y300\n";
    default:
        return {};
    }
}

QByteArray VexlarClean_SendGCode::backwardCode(int step)
{
    switch (step) {
    case 3:
        return lowerUnit; // undoes step 2's raise
    case 10:
        return raiseUnit; // undoes step 9's lowering
    default:
        return {};
    }
}

bool VexlarClean_SendGCode::validatePage()
{
    send(forwardCode(stepCode));
    return true;
}

void VexlarClean_SendGCode::cleanupPage()
{
    send(backwardCode(stepCode));
    QWizardPage::cleanupPage();
}

void VexlarClean_SendGCode::send(const QByteArray& code) const
{
    if (!code.isEmpty() && sender)
        sender(code);
}
