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
