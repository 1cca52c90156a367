#include "laser/framework/ControllerFileName.h"

#include <QCoreApplication>

#include <algorithm>

namespace {
bool allowedCharacter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u'_' ||
           u == u'.' || u == u'-';
}

bool printableAscii(QChar c)
{
    return c.unicode() >= 0x20 && c.unicode() <= 0x7E;
}
} // namespace

bool isValidControllerFileName(const QString& name, int maxLength)
{
    const qsizetype limit = std::min(maxLength, controllerFileNameMaxLength);
    return !name.isEmpty() && name.size() <= limit && !name.startsWith(u'.') && !name.contains(QLatin1String("..")) &&
           std::all_of(name.cbegin(), name.cend(), allowedCharacter);
}

QString controllerFileNameRefusal(const QString& name)
{
    return QCoreApplication::translate("Protocol", "The file name \"%1\" cannot be used on the controller: use 1 to "
                                                   "%2 letters, digits, '_', '.' or '-', not starting with '.'.")
        .arg(name.left(64).simplified(), QString::number(controllerFileNameMaxLength));
}

bool isPrintableAsciiName(const QString& name)
{
    return std::all_of(name.cbegin(), name.cend(), printableAscii);
}

QString printableAsciiName(const QString& name)
{
    QString out = name;
    for (QChar& c : out) {
        if (!printableAscii(c))
            c = u'_';
    }
    return out;
}

QString printableAsciiNameRefusal(const QString& name)
{
    return QCoreApplication::translate("Protocol", "The file name \"%1\" cannot be used on the controller: use "
                                                   "letters, digits, spaces and the punctuation of plain ASCII only.")
        .arg(name.left(64).simplified());
}
