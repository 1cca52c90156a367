#include "FuzzTarget.h"

#include "backups/MachineBackupHandler.h"
#include "layers/PaletteFile.h"
#include "shell/EnvironmentSettings.h"
#include "theme/Core_Theme.h"

#include "cutsettings/LayerTables.h"
#include "device/ScanOffsetEntry.h"
#include "laser/framework/MachineSettingsDocument.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>
#include <cstdlib>

// The settings files of the settings folder and the device dialogs, as their
// readers take them: the first byte picks the file, the rest is its content.
// 0: the layer palette ("palette.json"); 1: a theme (the themes folder); 2:
// the environment settings ("env.json"), saved and read again; 3: a machine-
// settings document (".qvset", loaded by the machine-settings editor and shown
// by its backup browser), written and read again; 4: a scanning-offsets file
// (".qvso"), written and read again. What was read and written must read back
// the same. Needs the program library (it links CorvaneApp; the app tests feed
// its seeds and kept inputs).
namespace {

enum class SettingsFile { Palette, Theme, Environment, MachineSettings, ScanOffsets, Count };

void check(bool holds)
{
    if (!holds)
        std::abort();
}

void readPalette(const QByteArray& bytes)
{
    const QString path = writeFuzzFile(QStringLiteral("palette.json"), bytes);
    const QList<QColor> defaults(layerPaletteSize, QColor(Qt::red));
    const QList<QColor> colors = readPaletteFile(path, defaults);
    check(colors.size() == defaults.size());
    for (const QColor& color : colors)
        check(color.isValid() && color.alpha() == 255);
}

void useTheme(Core_Theme& theme)
{
    theme.themeHash();
    theme.setName(theme.name());
    for (int role = 0; role < QPalette::NColorRoles; ++role)
        theme.paletteColor(QPalette::ColorRole(role), QPalette::Active);
    for (int index = -1; index <= layerColorCount; ++index) {
        theme.layerColor(index);
        theme.layerTextColor(index);
    }
}

void readTheme(const QByteArray& bytes)
{
    const QString path = writeFuzzFile(QStringLiteral("theme.json"), bytes);
    // A theme file is read whole or not at all (the built-in light theme stays,
    // as Core_Theme(path) keeps it): one theme, back to the built-in after each
    // file it took, spares reading the built-in again for every input.
    static Core_Theme theme{QString()};
    if (!theme.load(path))
        return;
    useTheme(theme);
    theme.loadBuiltIn(false);
}

void readEnvironment(const QByteArray& bytes)
{
    const QString path = writeFuzzFile(QStringLiteral("env.json"), bytes);
    if (path.isEmpty())
        return;
    EnvironmentSettings settings(QFileInfo(path).absolutePath());
    settings.highDpiScaling();
    settings.roundScaleFactor();
    if (!settings.save())
        return;
    const EnvironmentSettings again(QFileInfo(path).absolutePath());
    check(again.values == settings.values);
}

void readMachineSettings(const QByteArray& bytes)
{
    const MachineSettingsDocument read = MachineSettingsDocument::read(bytes);
    const MachineSettingsDocument again =
        MachineSettingsDocument::read(MachineSettingsDocument::write(read.name, read.entries));
    if (read.error.error == QJsonParseError::NoError)
        check(again.name == read.name && again.entries == read.entries);
    const QString path = writeFuzzFile(QStringLiteral("20240101_080000.qvset"), bytes);
    MachineBackupHandler(QString()).details(QFileInfo(path));
}

void readScanOffsets(const QByteArray& bytes)
{
    QString why;
    const std::optional<ScanOffsetTable> table = readScanOffsetsFile(bytes, why);
    if (!table)
        return;
    for (const ScanOffsetEntry& entry : *table)
        check(std::isfinite(entry.Speed) && std::isfinite(entry.LineShift) && std::isfinite(entry.StartAdjust));
    check(readScanOffsetsFile(scanOffsetsFileBytes(*table), why) == table);
}

void feed(const QByteArray& input)
{
    if (input.isEmpty())
        return;
    const QByteArray bytes = input.mid(1);
    switch (SettingsFile(quint8(input[0]) % int(SettingsFile::Count))) {
    case SettingsFile::Palette:
        return readPalette(bytes);
    case SettingsFile::Theme:
        return readTheme(bytes);
    case SettingsFile::Environment:
        return readEnvironment(bytes);
    case SettingsFile::MachineSettings:
        return readMachineSettings(bytes);
    case SettingsFile::ScanOffsets:
        return readScanOffsets(bytes);
    case SettingsFile::Count:
        break;
    }
}

QByteArray seed(SettingsFile file, const QByteArray& bytes)
{
    return char(file) + bytes;
}

QByteArray resource(const char* path)
{
    QFile file(QString::fromLatin1(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What our writers make, the built-in themes and a palette of every slot.
QList<QByteArray> seeds()
{
    QJsonArray palette;
    for (int i = 0; i < layerPaletteSize; ++i)
        palette.append(QString::number(0x102030 * i, 16));
    const QList<MachineSettingsEntry> settings{{0x64, QStringLiteral("Max speed"), 1200.5},
                                               {0x1a, QStringLiteral("Homing"), true},
                                               {0x2b, QStringLiteral("Mode"), QStringLiteral("Laser")}};
    QByteArray environment;
    {
        const QString path = writeFuzzFile(QStringLiteral("env.json"), {});
        QFile::remove(path); // a fresh folder: the defaults are written
        EnvironmentSettings written(QFileInfo(path).absolutePath());
        QFile file(path);
        environment = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    return {
        seed(SettingsFile::Palette, QJsonDocument(palette).toJson()),
        seed(SettingsFile::Theme, resource(Core_Theme::builtInLightPath)),
        seed(SettingsFile::Theme, resource(Core_Theme::builtInDarkPath)),
        seed(SettingsFile::Environment, environment),
        seed(SettingsFile::MachineSettings, MachineSettingsDocument::write(QStringLiteral("GRBL"), settings)),
        seed(SettingsFile::ScanOffsets, scanOffsetsFileBytes({{100.0f, 0.125f, -0.5f}, {300.0f, 0.3f, 0.01f}})),
    };
}

} // namespace

CORVANE_FUZZ_TARGET(SettingsFile, feed, seeds)
