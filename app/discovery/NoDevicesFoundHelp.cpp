#include "discovery/NoDevicesFoundHelp.h"

#include "laser/framework/GalvoBoardUsbIds.h"

#include <QCoreApplication>
#include <QFile>

namespace {

// The rule file of resources/udev/, compiled in.
const char udevRuleResource[] = ":/res/udev/70-corvane-galvo.rules";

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
    QFile file(QString::fromLatin1(udevRuleResource));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList rules;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (!line.trimmed().isEmpty() && !line.startsWith('#'))
            rules << QString::fromUtf8(line.trimmed());
    return rules.join(QLatin1Char('\n'));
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
                      "plugged in) and your account may open it: as root, copy the program's udev rule "
                      "<tt>resources/udev/70-corvane-galvo.rules</tt>, which holds these lines, into "
                      "<tt>/etc/udev/rules.d/</tt>:")
                 .arg(ids.join(QStringLiteral(", "))),
             galvoBoardUdevRules().toHtmlEscaped(),
             helpText("then run <tt>udevadm control --reload-rules &amp;&amp; udevadm trigger</tt>, add yourself to "
                      "the group (<tt>usermod -aG plugdev \"$USER\"</tt>), log in again, plug the board in again and "
                      "click Back."));
}
