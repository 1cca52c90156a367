#include "shell/SupportData.h"

#include "base/BoundedInflate.h"
#include "base/QJsonModel.h"
#include "theme/BuildVersion.h"

#include <QDebug>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QScreen>
#include <QSysInfo>
#include <QUrl>

#include <algorithm>

// The companion receiver's link code and every password, token, secret or
// key, compared in lower case.
bool isSecretMemberName(const QString& name)
{
    static const QLatin1String markers[] = {QLatin1String("password"), QLatin1String("passwd"),
                                            QLatin1String("secret"),   QLatin1String("token"),
                                            QLatin1String("apikey"),   QLatin1String("api_key"),
                                            QLatin1String("credential")};
    // An ASCII name (nearly every one) ignoring case is its lower case: it is
    // searched as it is, without a lowered copy.
    const bool ascii = std::all_of(name.cbegin(), name.cend(), [](QChar c) { return c.unicode() < 0x80; });
    const QString lower = ascii ? QString() : name.toLower();
    for (const QLatin1String& marker : markers) {
        if (ascii ? name.contains(marker, Qt::CaseInsensitive) : lower.contains(marker))
            return true;
    }
    return false;
}

namespace {
QJsonValue strippedValue(const QJsonValue& value);

QJsonArray strippedArray(const QJsonArray& array)
{
    QJsonArray result;
    for (const QJsonValue& element : array)
        result.append(strippedValue(element));
    return result;
}

// Addresses such as camera streams may carry a login ("rtsp://user:pw@host").
QJsonValue strippedValue(const QJsonValue& value)
{
    if (value.isObject())
        return withoutSecrets(value.toObject());
    if (value.isArray())
        return strippedArray(value.toArray());
    if (value.isString() && value.toString().contains(QLatin1String("://"))) {
        const QUrl url(value.toString());
        if (url.isValid() && !url.userInfo().isEmpty())
            return url.toString(QUrl::RemoveUserInfo);
    }
    return value;
}

QJsonObject buildObject(const QString& version)
{
    return QJsonObject{
        {QStringLiteral("build_hash"), buildHash()},
        {QStringLiteral("build_type"), releaseChannelName()},
        {QStringLiteral("date"),
         QLocale(QLocale::English).toString(buildTime().toLocalTime(), QStringLiteral("ddd yyyy-MM-dd @ hh:mm"))},
        {QStringLiteral("version"), version},
    };
}

QJsonArray screensArray()
{
    QJsonArray screens;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect geometry = screen->geometry();
        screens.append(QJsonObject{{QStringLiteral("PosX"), geometry.left()},
                                   {QStringLiteral("PosY"), geometry.top()},
                                   {QStringLiteral("SizeX"), geometry.width()},
                                   {QStringLiteral("SizeY"), geometry.height()}});
    }
    return screens;
}

QJsonObject systemObject()
{
    return QJsonObject{
        {QStringLiteral("build_arch"), QSysInfo::buildCpuArchitecture()},
        {QStringLiteral("arch"), QSysInfo::currentCpuArchitecture()},
        {QStringLiteral("kernel"), QSysInfo::kernelType()},
        {QStringLiteral("kernel_version"), QSysInfo::kernelVersion()},
        {QStringLiteral("name"), QSysInfo::prettyProductName()},
        {QStringLiteral("type"), QSysInfo::productType()},
        {QStringLiteral("os_version"), QSysInfo::productVersion()},
        {QStringLiteral("screens"), screensArray()},
    };
}
} // namespace

QJsonObject withoutSecrets(const QJsonObject& preferences)
{
    QJsonObject result;
    for (auto it = preferences.begin(); it != preferences.end(); ++it) {
        if (!isSecretMemberName(it.key()))
            result.insert(it.key(), strippedValue(it.value()));
    }
    return result;
}

QString buildSupportData(const QString& version, const QJsonObject& preferences)
{
    const QJsonObject data{
        {QStringLiteral("build"), buildObject(version)},
        {QStringLiteral("prefs"), withoutSecrets(preferences)},
        {QStringLiteral("system"), systemObject()},
    };
    const QByteArray json = QJsonDocument(data).toJson(QJsonDocument::Compact);
    return QString::fromLatin1(qCompress(json).toBase64());
}

QByteArray decodeSupportData(const QString& text)
{
    const auto decoded = QByteArray::fromBase64Encoding(text.trimmed().toUtf8(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return {};
    const QByteArray& packed = *decoded;
    // Only the compressed form is support data, never plain JSON.
    if (packed.size() > 2 && packed.startsWith("{\""))
        return {};
    InflateResult json = boundedInflate(packed, ZlibFraming::SizePrefixed, maxSupportDataBytes);
    if (!json.ok()) {
        qWarning().noquote() << "Not support data:" << json.error;
        return {};
    }
    return std::move(json.data);
}

QJsonModel* supportDataModel(const QString& text)
{
    auto* model = new QJsonModel;
    if (!model->loadJson(decodeSupportData(text)))
        qWarning("Unable to load Support Data JSON!");
    return model;
}
