#include "discovery/NoDevicesFoundHelp.h"

#include "laser/framework/GalvoBoardUsbIds.h"

#include <QCoreApplication>

namespace {

QString hex4(quint16 value)
{
    return QStringLiteral("%1").arg(value, 4, 16, QLatin1Char('0'));
}

QString helpText(const char* source)
{
    return QCoreApplication::translate("NoDevicesFoundHelp", source);
}

} // namespace

QString galvoBoardUdevRules()
{
    QString rules;
    for (const GalvoUsbId& id : galvoBoardUsbIds)
        rules += QStringLiteral("SUBSYSTEM==\"usb\", ATTR{idVendor}==\"%1\", ATTR{idProduct}==\"%2\", TAG+=\"uaccess\"\n")
                     .arg(hex4(id.vendor), hex4(id.product));
    return rules;
}

QString noDevicesFoundHelp()
{
    QStringList ids;
    for (const GalvoUsbId& id : galvoBoardUsbIds)
        ids << hex4(id.vendor) + QLatin1Char(':') + hex4(id.product);
    return QStringLiteral("<p><b>%1</b></p><p>%2</p><ul><li>%3</li><li>%4</li><li>%5</li></ul><pre>%6</pre><p>%7</p>")
        .arg(helpText("No devices found"), helpText("Check that:"),
             helpText("the machine is switched on and its USB cable is plugged in (try another cable or USB port);"),
             helpText("your account may open serial ports: <tt>ls -l /dev/ttyUSB* /dev/ttyACM*</tt> shows their "
                      "group (usually dialout); <tt>sudo usermod -aG dialout $USER</tt> adds you, and you log in "
                      "again;"),
             helpText("a galvo marker's board is one the program knows (USB ids %1; <tt>lsusb</tt> lists what is "
                      "plugged in) and your account may open it, which this udev rule in "
                      "<tt>/etc/udev/rules.d/70-corvane-galvo.rules</tt> allows:")
                 .arg(ids.join(QStringLiteral(", "))),
             galvoBoardUdevRules().toHtmlEscaped().trimmed(),
             helpText("Then run <tt>sudo udevadm control --reload</tt>, plug the board in again and click Back."));
}
