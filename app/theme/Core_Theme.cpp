#include "theme/Core_Theme.h"

#include "base/FileContents.h"

#include "AppStartupRecord.h"
#include "cutsettings/LayerTables.h"
#include "theme/SettingsFolder.h"
#include "theme/DesktopIcons.h"
#include "theme/PublishIconTheme.h"
#include "theme/SystemColorScheme.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace {
using namespace Qt::Literals::StringLiterals;

// "theme.ini" holds one path; longer first lines name no file anyway.
constexpr qint64 maxIniLineBytes = 8192;

QColor colorFromJson(const QJsonValue& value)
{
    return QColor::fromString(value.toString());
}

bool allowedNameCharacter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_' ||
           u == u'-' || u == u'.' || u == u'(' || u == u')' || u == u' ';
}

bool nameTrimCharacter(QChar c)
{
    return c == u' ' || c == u'.';
}

QString sanitizedName(const QString& text)
{
    QString kept;
    for (QChar c : text)
        if (allowedNameCharacter(c))
            kept.append(c);
    qsizetype first = 0;
    qsizetype last = kept.size();
    while (first < last && nameTrimCharacter(kept.at(first)))
        ++first;
    while (last > first && nameTrimCharacter(kept.at(last - 1)))
        --last;
    return kept.mid(first, last - first);
}

void addIntToDigest(QCryptographicHash& digest, qint32 value)
{
    const quint32 v = quint32(value);
    const char bytes[4] = {char(v & 0xff), char((v >> 8) & 0xff), char((v >> 16) & 0xff), char((v >> 24) & 0xff)};
    digest.addData(QByteArrayView(bytes, 4));
}
} // namespace

Core_Theme::Core_Theme()
{
    setDefaults();
    loadBuiltIn(systemColorSchemeDark());
}

Core_Theme::Core_Theme(const QString& path)
{
    setDefaults();
    if (!load(path))
        loadBuiltIn(false);
}

void Core_Theme::setDefaults()
{
    // Workspace colours stay invalid until a file is read; both constructors
    // read one at once.
    for (int i = 0; i < layerColorCount; ++i) {
        content.layers[size_t(i)] = defaultLayerColor(i);
        content.layerTexts[size_t(i)] = builtInLayerTextColor(i);
    }
}

bool Core_Theme::load(const QString& path)
{
    if (path.isEmpty())
        return false;
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return false;
    if (file.size() > maxFileSize) {
        trace(u"File too large"_s);
        return false;
    }
    const QByteArray bytes = readAtMost(file, maxFileSize);
    file.close();
    if (bytes.size() > maxFileSize)
        return false;
    return deserializeTheme(bytes);
}

bool Core_Theme::loadBuiltIn(bool dark)
{
    return load(QString::fromLatin1(dark ? builtInDarkPath : builtInLightPath));
}

bool Core_Theme::deserializeTheme(const QByteArray& bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError) {
        trace(u"Json Parse Error"_s);
        trace(u"\t\t - "_s + error.errorString());
        return false;
    }
    const QJsonObject root = document.object(); // empty unless the top level is an object

    Content scratch;
    if (!deserializeHeader(root, scratch))
        return false;
    if (!root.contains("Palette"_L1)) {
        trace(u"Palette Missing"_s);
        return false;
    }
    if (!deserializePalette(root.value("Palette"_L1).toObject(), scratch.palette)) {
        trace(u"Palette Deserialization Error"_s);
        return false;
    }
    if (!root.contains("IconTheme"_L1)) {
        trace(u"Icon Theme Missing"_s);
        return false;
    }
    if (!deserializeIconGroup(root.value("IconTheme"_L1).toObject(), scratch.icons)) {
        trace(u"Icon Theme Deserialization Error"_s);
        return false;
    }
    if (!root.contains("Workspace"_L1)) {
        trace(u"Workspace Theme Missing"_s);
        return false;
    }
    if (!deserializeWorkspace(root.value("Workspace"_L1).toObject(), scratch)) {
        trace(u"Workspace Deserialisation Error"_s);
        return false;
    }

    content = scratch;
    hashValid = false;
    applied = false;
    trace(u"Theme Deserialize success"_s);
    return true;
}

bool Core_Theme::deserializeHeader(const QJsonObject& root, Content& scratch) const
{
    if (!root.contains("Version"_L1)) {
        trace(u"Version Number Incorrect"_s);
        return false;
    }
    scratch.version = root.value("Version"_L1).toInt();
    if (!root.contains("Name"_L1)) {
        trace(u"Missing Name"_s);
        return false;
    }
    scratch.name = root.value("Name"_L1).toString();
    trace(u" Name = "_s + scratch.name);
    if (!root.contains("Description"_L1)) {
        trace(u"Missing description"_s);
        return false;
    }
    scratch.description = root.value("Description"_L1).toString();
    if (!root.contains("ReadOnly"_L1)) {
        trace(u"Read Only Flag Missing"_s);
        return false;
    }
    scratch.readOnly = root.value("ReadOnly"_L1).toBool();
    if (!root.contains("ColorScheme"_L1)) {
        trace(u"Color Scheme Flag Missing"_s);
        return false;
    }
    scratch.scheme = root.value("ColorScheme"_L1).toString() == "light"_L1 ? lightColorScheme : darkColorScheme;
    scratch.flatStyle = root.value("FlatStyle"_L1).toBool(false);
    return true;
}

bool Core_Theme::deserializePalette(const QJsonObject& object, QPalette& palette) const
{
    for (int role = 0; role < paletteRoleCount; ++role) {
        const QLatin1StringView roleName = paletteRoleNames()[size_t(role)];
        if (!object.contains(roleName))
            return false;
        const QJsonObject groups = object.value(roleName).toObject();
        for (int group = 0; group < paletteGroupCount; ++group) {
            const QLatin1StringView groupName = paletteGroupNames()[size_t(group)];
            if (!groups.contains(groupName))
                return false;
            palette.setColor(QPalette::ColorGroup(group), QPalette::ColorRole(role),
                             colorFromJson(groups.value(groupName)));
        }
    }
    return true;
}

bool Core_Theme::deserializeIconGroup(const QJsonObject& object, IconTheme& iconTheme) const
{
    iconTheme = IconTheme();
    for (int role = 0; role < iconColorRoleCount; ++role) {
        const QLatin1StringView roleName = iconColorRoleNames()[size_t(role)];
        if (!object.contains(roleName)) {
            trace(u"\t\t\t - Missing IconTheme role name - "_s + roleName);
            return false;
        }
        const QJsonObject modes = object.value(roleName).toObject();
        for (int mode = 0; mode < iconModeCount; ++mode) {
            const QLatin1StringView modeName = iconModeNames()[size_t(mode)];
            if (!modes.contains(modeName)) {
                trace(u"\t\t\t\t - Failed to set Icon Group - "_s + modeName);
                continue; // that colour keeps its default
            }
            iconTheme.setColor(role, QIcon::Mode(mode), colorFromJson(modes.value(modeName)));
        }
    }
    return true;
}

bool Core_Theme::deserializeWorkspace(const QJsonObject& object, Content& scratch) const
{
    for (int role = 0; role < workspaceColorRoleCount; ++role) {
        const QLatin1StringView key = workspaceColorRoleNames()[size_t(role)];
        if (!object.contains(key)) {
            trace(u"Workspace Role Not Found:\t"_s + key);
            return false;
        }
        scratch.workspace[size_t(role)] = colorFromJson(object.value(key));
    }
    const auto readLayerArray = [&](QLatin1StringView key, std::array<QColor, layerColorCount>& out) {
        if (!object.contains(key)) {
            trace(u"Workspace array not found:\t"_s + key);
            return false;
        }
        const QJsonArray array = object.value(key).toArray();
        if (array.size() != layerColorCount) {
            trace(u"Workspace array count mismatch:\t"_s + key + u" Expected: 32 Found: "_s +
                  QString::number(array.size()));
            return false;
        }
        for (int i = 0; i < layerColorCount; ++i)
            out[size_t(i)] = colorFromJson(array.at(i));
        return true;
    };
    return readLayerArray("LayerColors"_L1, scratch.layers) && readLayerArray("LayerTextColors"_L1, scratch.layerTexts);
}

void Core_Theme::apply()
{
    hash = generateHash();
    QGuiApplication::setPalette(content.palette);
    publishIconTheme(content.icons);
    applyDesktopIconTheme(content.scheme == darkColorScheme);
    applied = true;
}

void Core_Theme::setName(const QString& text)
{
    if (text.isEmpty())
        return;
    content.name = sanitizedName(text);
    hashValid = false;
}

QColor Core_Theme::paletteColor(QPalette::ColorRole role, QPalette::ColorGroup group) const
{
    return content.palette.color(group, role);
}

QColor Core_Theme::workspaceColor(WorkspaceColorRole role) const
{
    const int index = int(role);
    return index >= 0 && index < workspaceColorRoleCount ? content.workspace[size_t(index)] : QColor();
}

QColor Core_Theme::layerColor(int index) const
{
    return index >= 0 && index < layerColorCount ? content.layers[size_t(index)] : QColor();
}

QColor Core_Theme::layerTextColor(int index) const
{
    return index >= 0 && index < layerColorCount ? content.layerTexts[size_t(index)] : QColor();
}

quint64 Core_Theme::themeHash()
{
    if (!hashValid)
        hash = generateHash();
    return hash;
}

// MD5 over name, version, scheme and every colour, folded to 64 bits like
// the icon hash.
quint64 Core_Theme::generateHash()
{
    trace(u"Generating Hash"_s);
    QCryptographicHash digest(QCryptographicHash::Md5);
    digest.addData(content.name.toUtf8());
    addIntToDigest(digest, content.version);
    addIntToDigest(digest, content.scheme);
    trace(u" - Theme Info Added"_s);
    for (int i = 0; i < layerColorCount; ++i) {
        addColorToDigest(digest, content.layers[size_t(i)]);
        addColorToDigest(digest, content.layerTexts[size_t(i)]);
    }
    for (const QColor& color : content.workspace)
        addColorToDigest(digest, color);
    trace(u" - Theme Layers Added"_s);
    for (int role = 0; role < iconColorRoleCount; ++role)
        for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected})
            addColorToDigest(digest, content.icons.color(role, mode));
    trace(u" - Theme Icons Added"_s);
    for (int role = 0; role < paletteRoleCount; ++role)
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Disabled, QPalette::Inactive})
            addColorToDigest(digest, content.palette.color(group, QPalette::ColorRole(role)));
    trace(u" - Theme QPalette Added"_s);
    hashValid = true;
    return foldDigest64(digest.result());
}

void Core_Theme::trace(const QString& text) const
{
    if (diagnostics)
        qDebug().noquote() << "\tCore_Theme:" << text;
}

Core_Theme& appTheme()
{
    AppStartupRecord& record = appStartupRecord();
    if (!record.theme)
        record.theme = std::make_shared<Core_Theme>();
    return *record.theme;
}

QString themesFolder()
{
    const QString folder = settingsFolder() + u"/themes"_s;
    QDir().mkpath(folder);
    return folder;
}

QString themeIniPath()
{
    return themesFolder() + u"/theme.ini"_s;
}

QString themeFilePath()
{
    const QString ini = themeIniPath();
    QFile file(ini);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return QString();
    // The line feed, when there is one, stays part of the path (and so names
    // no file): the preferences write the path without one.
    const QString path = QString::fromUtf8(file.readLine(maxIniLineBytes));
    file.close();
    if (!path.isEmpty() && QFileInfo::exists(path))
        return path;
    QFile::remove(ini);
    return QString();
}
