#include "document/ProjectMachineBlocks.h"

#include "device/CylinderCorrection.h"
#include "device/GalvoRotaryConfig.h"
#include "device/GantryRotaryConfig.h"
#include "document/ProjectDocument.h"
#include "document/ProjectDriver.h"
#include "base/ProjectLoadWarnings.h"
#include "device/UserDevice.h"
#include "base/JsonValueHelpers.h"

#include <QCoreApplication>
#include <QJsonValue>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

using namespace Qt::StringLiterals;

namespace {

bool deviceBool(const UserDevice& device, const char* key, bool fallback)
{
    const QJsonValue v = device.Settings.value(QLatin1String(key));
    if (v.isBool())
        return v.toBool();
    return v.isDouble() ? v.toDouble() != 0.0 : fallback;
}

void warnNotApplied(const char* block)
{
    ProjectLoadWarnings::add(QCoreApplication::translate("ProjectDocument",
                                                         "The project's %1 values are out of range and were not "
                                                         "applied to the machine.")
                                 .arg(QLatin1String(block)));
}

template <typename Write>
void writeBlock(QXmlStreamWriter& writer, const char* name, Write write)
{
    writer.writeStartElement(QLatin1String(name));
    write();
    writer.writeEndElement();
}

void noteRotarySwitch(ProjectDriver& driver, ProjectDocument& doc, bool fileEnabled)
{
    bool current = false;
    if (driver.GetRotaryEnabled(&current))
        doc.rotaryChanged = current != fileEnabled;
}

// The driver the rotary blocks may be applied to: selected, of the wanted
// family, open to rotary changes, with a device and the device's consent.
ProjectDriver* rotaryTarget(bool galvo)
{
    ProjectDriver* driver = currentProjectDriver();
    if (!driver || !currentDevice() || !saveRotaryConfigEnabled())
        return nullptr;
    if (driver->IsGalvo() != galvo || !driver->RotarySettingsAvailable())
        return nullptr;
    return driver;
}

void applyCylinderCorrection(const CylinderCorrection& record)
{
    ProjectDriver* driver = currentProjectDriver();
    if (!driver || !driver->SupportsCylinderCorrection() || !saveRotaryConfigEnabled())
        return;
    if (!record.isUsable())
        return warnNotApplied("CylinderCorrection");
    driver->SaveCylinderCorrection(record);
}

void applyGantryRotary(const GantryRotaryConfig& record, ProjectDocument& doc)
{
    ProjectDriver* driver = rotaryTarget(false);
    if (!driver)
        return;
    if (!record.isUsable())
        return warnNotApplied("GantryRotaryConfig");
    QJsonObject& settings = currentDevice()->Settings;
    settings.insert(QStringLiteral("mirrorRotaryOutput"), record.MirrorOutput);
    settings.insert(QStringLiteral("rotaryIsChuck"), record.IsChuck);
    settings.insert(QStringLiteral("rotaryObjDiameter"), double(record.ObjectDiameter));
    noteRotarySwitch(*driver, doc, record.Enabled);
    driver->SaveRotarySettings(record.Enabled, record.Axis, record.StepsPerRotation, record.Diameter);
}

void applyGalvoRotary(bool enabled, const GalvoRotaryConfig& record, ProjectDocument& doc)
{
    ProjectDriver* driver = rotaryTarget(true);
    if (!driver)
        return;
    if (!record.isUsable())
        return warnNotApplied("GalvoRotaryConfig");
    noteRotarySwitch(*driver, doc, enabled);
    driver->SaveGalvoRotarySettings(record);
    driver->SetRotaryEnabled(enabled);
}

} // namespace

bool saveRotaryConfigEnabled()
{
    const UserDevice* device = currentDevice();
    return device && deviceBool(*device, "SaveRotaryConfig", false);
}

void writeMachineBlocks(QXmlStreamWriter& writer)
{
    ProjectDriver* driver = currentProjectDriver();
    if (!driver)
        return;
    CylinderCorrection cylinder;
    driver->LoadCylinderCorrection(cylinder);
    if (!(cylinder == CylinderCorrection{}))
        writeBlock(writer, "CylinderCorrection", [&] { writeCylinderCorrection(cylinder, writer); });
    const UserDevice* device = currentDevice();
    if (!device || !saveRotaryConfigEnabled())
        return;
    if (driver->IsGalvo()) {
        GalvoRotaryConfig record;
        bool enabled = false;
        driver->LoadGalvoRotarySettings(record);
        driver->GetRotaryEnabled(&enabled);
        if (enabled || !record.sameProjectFields(defaultGalvoRotaryRecord()))
            writeBlock(writer, "GalvoRotaryConfig", [&] { writeGalvoRotaryConfig(enabled, record, writer); });
        return;
    }
    GantryRotaryConfig gantry;
    driver->LoadRotarySettings(&gantry.Enabled, &gantry.Axis, &gantry.StepsPerRotation, &gantry.Diameter);
    gantry.MirrorOutput = deviceBool(*device, "mirrorRotaryOutput", gantry.MirrorOutput);
    gantry.IsChuck = deviceBool(*device, "rotaryIsChuck", gantry.IsChuck);
    gantry.ObjectDiameter = readJsonOr(device->Settings, "rotaryObjDiameter"_L1, gantry.ObjectDiameter);
    if (!(gantry == GantryRotaryConfig{}))
        writeBlock(writer, "GantryRotaryConfig", [&] { writeGantryRotaryConfig(gantry, writer); });
}

bool readMachineBlock(QXmlStreamReader& reader, ProjectDocument& doc)
{
    const QStringView name = reader.name();
    if (name == u"CylinderCorrection") {
        CylinderCorrection record;
        readCylinderCorrection(record, reader);
        applyCylinderCorrection(record);
    } else if (name == u"GantryRotaryConfig") {
        GantryRotaryConfig record;
        readGantryRotaryConfig(record, reader);
        applyGantryRotary(record, doc);
    } else if (name == u"GalvoRotaryConfig") {
        bool enabled = false;
        GalvoRotaryConfig record = defaultGalvoRotaryRecord();
        readGalvoRotaryConfig(enabled, record, reader);
        applyGalvoRotary(enabled, record, doc);
    } else {
        return false;
    }
    return true;
}
