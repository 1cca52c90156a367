#include "laser/transport/WendrixLinkCode.h"

#include "device/UserDevice.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace {
const QString kLegacyKey = QStringLiteral("WendrixSecureToken");
constexpr int kLowestCode = 0x100000;
constexpr int kHighestCode = 0xFFFFFF;
} // namespace

QString wendrixLinkCodeKey(const UserDevice& device)
{
    return QStringLiteral("Wendrix/") + device.GUID;
}

int readWendrixLinkCode(UserDevice& device, SecretStore& store)
{
    if (device.Settings.contains(kLegacyKey)) {
        const int legacy = device.Settings.value(kLegacyKey).toInt();
        device.Settings.remove(kLegacyKey);
        storeWendrixLinkCode(device, legacy, store);
        return legacy;
    }
    const std::optional<QString> stored = store.read(wendrixLinkCodeKey(device));
    return stored ? stored->toInt() : 0;
}

SecretStore::Kept storeWendrixLinkCode(UserDevice& device, int code, SecretStore& store)
{
    device.Settings.remove(kLegacyKey);
    if (code == 0) {
        store.remove(wendrixLinkCodeKey(device));
        return SecretStore::Kept::Protected;
    }
    return store.write(wendrixLinkCodeKey(device), QString::number(code));
}

int parseWendrixLinkCode(const QString& text)
{
    static const QRegularExpression hexCode(QStringLiteral("^[0-9A-Fa-f]{1,6}$"));
    const QString trimmed = text.trimmed();
    if (!hexCode.match(trimmed).hasMatch())
        return 0;
    return trimmed.toInt(nullptr, 16);
}

bool isWendrixLinked(int code)
{
    return code >= kLowestCode && code <= kHighestCode;
}

QString wendrixUnencryptedLinkNotice()
{
    return QCoreApplication::translate("WendrixConnection",
                                       "The link to Wendrix is not encrypted: other computers on your network can "
                                       "see the files you send and could use this link code today.");
}
