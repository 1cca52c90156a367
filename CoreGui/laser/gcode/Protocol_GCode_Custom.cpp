// The custom G-code driver: its device settings, the dialect, connecting
// with the dialect's stream thread and the command texts from the blocks.
#include "laser/gcode/Protocol_GCode_Custom.h"

#include "base/JsonValueHelpers.h"
#include "device/MotionSimSettings.h"
#include "device/UserDevice.h"
#include "laser/framework/DeviceSettingReads.h"
#include "laser/gcode/CustomGCodeDialects.h"
#include "laser/gcode/GCodeMachineSettings.h"
#include "laser/gcode/Protocol_GCode_Thread_Grbl.h"
#include "laser/gcode/Protocol_GCode_Thread_Marlin.h"
#include "laser/gcode/Protocol_GCode_Thread_RepRap.h"
#include "laser/gcode/Protocol_GCode_Thread_Smoothie.h"
#include "laser/transport/Connection_Serial.h"

#include <QCoreApplication>
#include <QDebug>
#include <QThread>

namespace {

// The realtime bytes grblHAL and FluidNC add to the custom GRBL table.
Protocol_GCode_Thread::RealtimeTable grblHalRealtimeEntries()
{
    Protocol_GCode_Thread::RealtimeTable table{
        {0x05, RealtimeStatusRequest}, {0x19, RealtimeSoftReset},     {0x80, RealtimeStatusRequest},
        {0x81, RealtimeCycleResume},   {0x82, RealtimeFeedHold},      {0x83, RealtimePlain},
        {0x86, RealtimePlain},         {0x87, RealtimeStatusRequest}, {0x88, RealtimePlain},
        {0x89, RealtimePlain},         {0x8A, RealtimePlain},         {0x8B, RealtimePlain},
        {0x8C, RealtimePlain},         {0xA2, RealtimePlain},         {0xA3, RealtimePlain},
        {0xA4, RealtimePlain}};
    for (int byte = 0xB0; byte <= 0xB7; ++byte)
        table.insert(quint8(byte), RealtimePlain);
    return table;
}

// The GRBL thread of a scripted driver: the start-up settings and offsets
// queries follow the driver's own settings.
class CustomGrblThread : public Protocol_GCode_Thread_Grbl
{
public:
    explicit CustomGrblThread(Protocol_GCode_Custom* driver) : Protocol_GCode_Thread_Grbl(driver), custom(driver) {}

private:
    bool wantsSettingsQuery() const override { return custom->allowsSettingsFetch(); }
    bool wantsOffsetsQuery() const override { return custom->showsG54Warning(); }

    Protocol_GCode_Custom* const custom;
};

QLatin1StringView key(const char* name) { return QLatin1StringView(name); }

} // namespace

Protocol_GCode_Custom::Protocol_GCode_Custom()
    : script(std::make_unique<CustomGCodeScript>())
    , profiles(std::make_unique<CustomGCodeProfiles>(script.get()))
{
    sScale = 1000.0f;
    enableUserFinish = false;
    variablePower.store(1);
    baudRate = 115200;
    enableDtr = false;
    targetBufferSize.store(128);
    clustering = false;
    setGCodeFlavor(*profiles, GCodeDialect::Grbl);
    commProfile = profiles->profileFor(GCodeDialect::Grbl);
    loadCustomGCodeDefaults(*profiles);
    profiles->blocksFor(false);
    refreshStreamTexts();
}

Protocol_GCode_Custom::~Protocol_GCode_Custom() { stopStreamThread(); }

// --- Settings ---

void Protocol_GCode_Custom::selectDialect(const QJsonObject& settings)
{
    QString flavour = QStringLiteral("grbl");
    readJsonString(settings, key("GCodeFlavor"), flavour);
    const GCodeDialect dialect = gcodeFlavorFromName(flavour);
    setGCodeFlavor(*profiles, dialect);
    if (!profiles->commTable.contains(dialect)) {
        CustomGCodeCommProfile open;
        open.AllowComms = true;
        profiles->commTable.insert(dialect, open);
    }
    commProfile = profiles->commTable.value(dialect);
    if (dialect == GCodeDialect::Smoothie) {
        script->setPowerDecimals(3);
    } else {
        script->setCoordinateDecimals(3);
        script->setPowerDecimals(1);
    }
}

void Protocol_GCode_Custom::LoadDeviceSettings()
{
    Protocol_GCode::LoadDeviceSettings();
    clustering = false; // the scripted writer has no S-value clusters
    // The dialect first, so that one reading builds the new dialect's blocks.
    if (const UserDevice* record = device.load()) {
        selectDialect(record->Settings);
        workWidth.store(record->Width);
        workHeight.store(record->Height);
        workSwapXY.store(readSettingBool(record->Settings, QStringLiteral("SwapXYOutput"), false));
    }
    readCapabilities();
}

void Protocol_GCode_Custom::ApplySettings(UserDevice* record)
{
    if (record)
        selectDialect(record->Settings);
    Protocol_GCode::ApplySettings(record);
    readCapabilities();
}

void Protocol_GCode_Custom::readCapabilities()
{
    UserDevice* record = device.load();
    if (!record)
        return;
    QJsonObject& s = record->Settings;
    const bool jogCommand = SupportsJogCommand();
    continuousJogXY = readSettingBool(s, QStringLiteral("SupportsContinuousJogXY"), jogCommand);
    continuousJogZ = readSettingBool(s, QStringLiteral("SupportsContinuousJogZ"), jogCommand);
    continuousJogA = readSettingBool(s, QStringLiteral("SupportsContinuousJogA"), jogCommand);
    readJsonBool(s, key("DwellIsMilliseconds"), dwellInMs);
    readJsonBool(s, key("SupportsG53"), g53);
    bool fetch = allowSettingsFetch.load();
    readJsonBool(s, key("AllowSettingsFetch"), fetch);
    allowSettingsFetch.store(fetch);
    readJsonBool(s, key("OutputPrintProgress"), printProgress);
    readJsonFloat(s, key("PrintProgressPeriod"), progressPeriod);
    readJsonBool(s, key("PrintProgressInPercent"), progressInPercent);
    readJsonBool(s, key("ToolStateIsAutomatic"), toolStateAutomatic);
    bool g54 = showG54Warning.load();
    readJsonBool(s, key("ShowG54Warning"), g54);
    showG54Warning.store(g54);

    commentOpen = u';';
    commentClose = QChar();
    QString comments = QStringLiteral(";");
    readJsonString(s, key("CommentChars"), comments);
    if (comments.size() >= 1)
        commentOpen = comments.at(0);
    if (comments.size() >= 2)
        commentClose = comments.at(1);
    QString escape = QStringLiteral("^");
    readJsonString(s, key("EscapeChar"), escape);
    readJsonBool(s, key("SuppressComments"), suppressComments);
    readJsonBool(s, key("VerboseOutput"), verboseOutput);
    readJsonBool(s, key("SaveSingleFile"), saveSingleFile);
    script->setSyntax(commentOpen, commentClose, suppressComments);

    variablePower.store(readSettingBool(s, QStringLiteral("VariableLaserPower"), false) ? 1 : 0);
    profiles->userBlocks.clear();
    const QJsonObject blocks = s.value(QStringLiteral("GCodeBlocks")).toObject();
    for (auto it = blocks.constBegin(); it != blocks.constEnd(); ++it) {
        if (it.value().isString())
            profiles->userBlocks.insert(it.key(), it.value().toString());
    }
    readJsonBool(s, key("OutputToolChange"), outputToolChange);
    readJsonBool(s, key("HasToolLengthProbe"), hasToolLengthProbe);
    readJsonBool(s, key("HasATC"), hasATC);
    readJsonBool(s, key("HasCoolant"), hasCoolant);
    readJsonBool(s, key("HasAir"), hasAir);
    readJsonBool(s, key("HasVacuum"), hasVacuum);
    readJsonBool(s, key("SpindleManualCtrl"), spindleManual);
    readJsonBool(s, key("AbortVacOff"), abortVacuumOff);
    readJsonBool(s, key("AbortCoolantOff"), abortCoolantOff);
    enableQPulse = readSettingBool(s, QStringLiteral("EnableQPulse"), false);
    saveExtension.clear();
    readJsonString(s, key("SaveFileExtension"), saveExtension);

    // Every key exists after the first reading.
    const QString commentText = commentClose.isNull() ? QString(commentOpen) : QString(commentOpen) + commentClose;
    writeJsonBool(s, key("DwellIsMilliseconds"), dwellInMs);
    writeJsonBool(s, key("ToolStateIsAutomatic"), toolStateAutomatic);
    writeJsonString(s, key("CommentChars"), commentText);
    writeJsonString(s, key("EscapeChar"), escape);
    writeJsonBool(s, key("SuppressComments"), suppressComments);
    writeJsonBool(s, key("SaveSingleFile"), saveSingleFile);
    writeJsonBool(s, key("VerboseOutput"), verboseOutput);
    writeJsonBool(s, key("VariableLaserPower"), variablePower.load() == 1);
    writeJsonBool(s, key("EnableQPulse"), enableQPulse);
    writeJsonBool(s, key("OutputToolChange"), outputToolChange);
    writeJsonBool(s, key("HasATC"), hasATC);
    writeJsonBool(s, key("HasCoolant"), hasCoolant);
    writeJsonBool(s, key("HasAir"), hasAir);
    writeJsonBool(s, key("HasVacuum"), hasVacuum);
    writeJsonBool(s, key("SpindleManualCtrl"), spindleManual);
    writeJsonBool(s, key("AbortVacOff"), abortVacuumOff);
    writeJsonBool(s, key("AbortCoolantOff"), abortCoolantOff);
    writeJsonBool(s, key("HasToolLengthProbe"), hasToolLengthProbe);
    writeJsonString(s, key("SaveFileExtension"), saveExtension);
    writeJsonBool(s, key("SupportsG53"), g53);
    writeJsonBool(s, key("AllowSettingsFetch"), allowSettingsFetch.load());
    writeJsonBool(s, key("OutputPrintProgress"), printProgress);
    writeJsonFloat(s, key("PrintProgressPeriod"), progressPeriod);
    writeJsonBool(s, key("PrintProgressInPercent"), progressInPercent);
    // Written too, so that the settings page shows the check as it is in force.
    writeJsonBool(s, key("ShowG54Warning"), showG54Warning.load());
    writeJsonBool(s, key("Laser2_OnlyOneAtOnce"), true);

    // The script's escape characters come from this driver's own record.
    script->readEscapeCharacters(s);
    loadCustomGCodeDefaults(*profiles);
    profiles->blocksFor(false);
    refreshStreamTexts();
}

void Protocol_GCode_Custom::setCustomBlocks(const QMap<QString, QString>& blocks)
{
    setCustomBlocks(blocks, profiles->dialect());
}

void Protocol_GCode_Custom::setCustomBlocks(const QMap<QString, QString>& blocks, GCodeDialect keptFor)
{
    const QMap<QString, QString> stored = profiles->setUserBlocks(blocks, keptFor);
    if (UserDevice* record = device.load()) {
        QJsonObject object;
        for (auto it = stored.constBegin(); it != stored.constEnd(); ++it)
            object.insert(it.key(), it.value());
        record->Settings.insert(QStringLiteral("GCodeBlocks"), object);
    }
    refreshStreamTexts();
}

QString Protocol_GCode_Custom::dialectName() const { return customGCodeDialectName(profiles->dialect()); }
GCodeDialect Protocol_GCode_Custom::dialectId() const { return profiles->dialect(); }

bool Protocol_GCode_Custom::AllowsComms()
{
    const QJsonObject* s = deviceSettings();
    return commProfile.AllowComms && (!s || readSettingBool(*s, QStringLiteral("AllowComms"), true));
}

// --- Connecting ---

void Protocol_GCode_Custom::LoadConnectionSettings(Connection* transport)
{
    connection.store(transport);
    // A dialect that only writes files never opens the port.
    if (!transport || !AllowsComms() || !hasStreamThread(dialectId()))
        return;
    bool hardwareFlow = false;
    bool textBased = false;
    QString port;
    if (const QJsonObject* s = deviceSettings()) {
        baudRate = readSettingInt(*s, QStringLiteral("BaudRate"), baudRate);
        enableDtr = readSettingBool(*s, QStringLiteral("EnableDTR"), enableDtr);
        textBased = readSettingBool(*s, QStringLiteral("IsTextBased"), false);
        port = s->value(QStringLiteral("TargetPort")).toString();
        hardwareFlow = readSettingBool(*s, QStringLiteral("UseHardwareFlow"), false);
        targetBufferSize.store(readSettingInt(*s, QStringLiteral("TargetBufferSize"), targetBufferSize.load()));
    }
    if (transport->GetKind() == ConnectionKind::Serial) {
        if (auto* serial = qobject_cast<Connection_Serial*>(transport)) {
            serial->setBaudRate(baudRate);
            serial->setEnableDtr(enableDtr);
            serial->setTextBased(textBased);
            if (!port.isEmpty())
                serial->setPortSpec(port);
            serial->setHardwareFlow(hardwareFlow);
        }
    }
    transport->Open();
}

bool Protocol_GCode_Custom::Connect()
{
    LoadDeviceSettings();
    if (!connection.load())
        return false;
    std::unique_ptr<Protocol_GCode_Thread> newThread = AllowsComms() ? CreateStreamThread() : nullptr;
    if (!newThread) {
        reportMessage(MsgError, QCoreApplication::translate("Protocol_GCode_Custom",
                                                            "The %1 dialect only writes files: it cannot connect "
                                                            "to a controller.")
                                    .arg(dialectId() == GCodeDialect::Base ? customGCodeDialectId(GCodeDialect::Base)
                                                                    : dialectName()));
        return false;
    }
    startStreamThread(std::move(newThread));
    return true;
}

std::unique_ptr<Protocol_GCode_Thread> Protocol_GCode_Custom::CreateStreamThread()
{
    const GCodeDialect dialect = dialectId();
    std::unique_ptr<Protocol_GCode_Thread> made;
    if (isGrblFamily(dialect) || dialect == GCodeDialect::WeCreat) {
        made = std::make_unique<CustomGrblThread>(this);
        if (dialect == GCodeDialect::GrblHal || dialect == GCodeDialect::FluidNC) {
            Protocol_GCode_Thread::RealtimeTable table = made->realtimeCommands();
            table.insert(grblHalRealtimeEntries());
            made->SetRealtimeCommands(table);
        } else if (dialect == GCodeDialect::WeCreat) {
            made->SetRealtimeCommands(Protocol_GCode_Thread::baseRealtimeTable());
        }
    } else if (dialect == GCodeDialect::Smoothie) {
        made = std::make_unique<Protocol_GCode_Thread_Smoothie>(this);
    } else if (dialect == GCodeDialect::Marlin) {
        made = std::make_unique<Protocol_GCode_Thread_Marlin>(this);
    } else if (dialect == GCodeDialect::RepRap) {
        made = std::make_unique<Protocol_GCode_Thread_RepRap>(this);
    }
    if (made)
        made->setCustomFlavour(dialect);
    return made;
}

// --- Answers ---

QString Protocol_GCode_Custom::GetDeviceName() { return QStringLiteral("Custom GCode"); }
bool Protocol_GCode_Custom::SupportsSettingsFetch() { return isSettingsFetchDialect(dialectId()); }
bool Protocol_GCode_Custom::IsCustomGCode() { return true; }
int Protocol_GCode_Custom::GetLaserCount() { return 2; }
int Protocol_GCode_Custom::GetLaserOutputMask() { return hasBlock(QStringLiteral("alt_tool_on")) ? 2 : 1; }
bool Protocol_GCode_Custom::HasMachineSettings() { return isMachineSettingsDialect(dialectId()); }
bool Protocol_GCode_Custom::SupportsBaudRate() { return true; }
bool Protocol_GCode_Custom::SupportsProgressOutput() { return printProgress; }
float Protocol_GCode_Custom::GetProgressInterval() { return progressPeriod; }
int Protocol_GCode_Custom::GetProgressMode() { return progressInPercent ? 1 : 0; }
bool Protocol_GCode_Custom::SupportsConsole() { return AllowsComms(); }
RealtimeFamily Protocol_GCode_Custom::realtimeFamily() const { return customGCodeDialectRealtime(dialectId()); }
bool Protocol_GCode_Custom::SupportsMachineCoordinates() { return g53; }

bool Protocol_GCode_Custom::SupportsLaserFire()
{
    return hasBlock(QStringLiteral("fire_on")) && hasBlock(QStringLiteral("fire_off"));
}

bool Protocol_GCode_Custom::SupportsFocus() { return true; }
bool Protocol_GCode_Custom::SupportsSupportHeight() { return true; }
bool Protocol_GCode_Custom::IsGCodeDevice() { return true; }
bool Protocol_GCode_Custom::RotaryAxisAllowed(int) { return false; }
bool Protocol_GCode_Custom::SupportsContinuousFrame() { return false; }
bool Protocol_GCode_Custom::CanReadMotionParams() { return SupportsSettingsFetch(); }
bool Protocol_GCode_Custom::IsGrblDialect() { return SupportsSettingsFetch(); }
bool Protocol_GCode_Custom::IsGrblBased() { return isSettingsFetchDialect(dialectId()); }
bool Protocol_GCode_Custom::SupportsCutThrough() { return SupportsSettingsFetch(); }
bool Protocol_GCode_Custom::SupportsContinuousJog() { return continuousJogXY; }
bool Protocol_GCode_Custom::CanContinuousJogZ() { return continuousJogZ; }
bool Protocol_GCode_Custom::CanContinuousJogA() { return continuousJogA; }

bool Protocol_GCode_Custom::CanZeroAxis(int axis)
{
    return isAxisZeroDialect(dialectId()) && axis >= -1 && axis <= 2;
}

bool Protocol_GCode_Custom::IsJogLimitError(const QString& text) { return text.startsWith(QLatin1String("error:15")); }
bool Protocol_GCode_Custom::SupportsJogCommand() { return isJogCommandDialect(dialectId()); }

QStringList Protocol_GCode_Custom::GetJobFileExtensions()
{
    QStringList list;
    QString custom;
    if (UserDevice* record = device.load()) {
        custom = record->Settings.value(QStringLiteral("SaveFileExtension")).toString();
        if (!custom.isEmpty()) {
            list << custom;
            record->Settings.insert(QStringLiteral("LastExportExt"), custom);
        }
    }
    for (const QString& builtIn : Protocol_GCode::GetJobFileExtensions()) {
        if (builtIn != custom)
            list << builtIn;
    }
    return list;
}

// --- Controller settings ---

void Protocol_GCode_Custom::GetMachineSettingsList(QList<MachineSettingRow>& rows)
{
    if (dialectId() == GCodeDialect::Marlin)
        rows = marlinSettingRows();
    else if (HasMachineSettings())
        rows = grblSettingRows();
    else
        rows.clear();
}

bool Protocol_GCode_Custom::ReadMachineSettings(QMap<int, QVariant>& values)
{
    waitWhileBusy();
    Protocol_GCode_Thread* t = streamThread();
    if (!t || !HasMachineSettings())
        return false;
    if (dialectId() == GCodeDialect::Marlin) {
        QByteArray listing;
        if (!QueryReply("M503 S0\n", listing, 2000))
            return false;
        values = marlinSettingValues(listing);
        return true;
    }
    t->forgetSettingTexts();
    if (!SendCommandLine("$$\n", true))
        return false;
    values = grblSettingValues(t->controllerSettings());
    return true;
}

bool Protocol_GCode_Custom::WriteMachineSettings(const QMap<int, QVariant>& changed)
{
    if (!streamThread() || !HasMachineSettings())
        return false;
    const auto number = [this](float value, QByteArray& out) { AppendNumber(value, coordinateDecimals, out); };
    const QList<QByteArray> lines =
        dialectId() == GCodeDialect::Marlin ? marlinSettingLines(changed, number) : grblSettingLines(changed);
    for (const QByteArray& line : lines) {
        if (!SendCommandLine(line, true))
            return false;
    }
    return true;
}

bool Protocol_GCode_Custom::ReadMotionParams(MotionSimSettings& params)
{
    params = MotionSimSettings();
    QMap<int, QVariant> values;
    if (!CanReadMotionParams() || !ReadMachineSettings(values))
        return false;
    if (!grblMotionParams(values, params))
        return false;
    params.fastWhiteScan = skipWhite;
    params.fastWhiteScanSpeed = std::min(params.maxSpeed.x, skipWhiteSpeed);
    return true;
}

// Runs on the stream thread: only atomics of the driver are read.
void Protocol_GCode_Custom::ApplyControllerSettings()
{
    travelMismatch.store(false);
    const Protocol_GCode_Thread* t = streamThread();
    if (!t || !isGrblFamily(dialectId()))
        return;
    const QMap<int, float> table = t->controllerSettings();
    if (!table.contains(130) || !table.contains(131))
        return;
    const bool mismatch = grblTravelMismatch(table.value(130), table.value(131), workWidth.load(), workHeight.load(),
                                             workSwapXY.load());
    travelMismatch.store(mismatch);
    if (mismatch)
        reportMessage(MsgWorkAreaMismatch, QCoreApplication::translate("grbl_thread", "Machine size mismatch"));
}

// Runs on the stream thread: the text was expanded on the GUI thread. Handed
// over without waiting, as the thread itself answers it.
void Protocol_GCode_Custom::OnConnectCommands()
{
    if (const QByteArray text = streamTexts().onConnect; !text.isEmpty())
        SendCommandLine(text, false);
}

// --- Command texts ---

bool Protocol_GCode_Custom::expand(const QString& block, QByteArray& out, CustomGCodeVariables& vars, bool force)
{
    return script->expandBlock(block, out, vars, force);
}

bool Protocol_GCode_Custom::hasBlock(const QString& name) const
{
    CustomGCodeBlock block;
    return script->copyBlock(name, block) && !block.source.isEmpty();
}

QByteArray Protocol_GCode_Custom::commandText(const QString& block)
{
    QByteArray text;
    if (!hasBlock(block))
        return text;
    commandVars.reset();
    expand(block, text, commandVars);
    return text;
}

QByteArray Protocol_GCode_Custom::unitModeText(const QString& block)
{
    QByteArray text = commandText(block);
    if (text.endsWith('\n'))
        text.chop(1);
    const QJsonObject* s = deviceSettings();
    const QString comments = s ? s->value(QStringLiteral("CommentChars")).toString() : QString();
    if (comments.isEmpty())
        return text.trimmed();
    if (!text.contains(comments.toLatin1()))
        return text;
    const qsizetype cut = text.indexOf(comments.toLatin1().at(0));
    return text.left(cut).trimmed();
}

void Protocol_GCode_Custom::refreshStreamTexts()
{
    StreamTexts built;
    built.positionQuery = commandText(QStringLiteral("get_pos"));
    built.statusQuery = commandText(QStringLiteral("get_status"));
    built.pause = commandText(QStringLiteral("pause"));
    built.resume = commandText(QStringLiteral("resume"));
    built.abort = commandText(QStringLiteral("abort"));
    built.home = commandText(QStringLiteral("home"));
    built.toolOn = commandText(QStringLiteral("tool_on"));
    built.altToolOn = commandText(QStringLiteral("alt_tool_on"));
    built.toolOff = commandText(QStringLiteral("tool_off"));
    built.metric = unitModeText(QStringLiteral("metric_modal"));
    built.imperial = unitModeText(QStringLiteral("imperial_modal"));
    if (hasBlock(QStringLiteral("on_connect"))) {
        machineVars.reset();
        expand(QStringLiteral("on_connect"), built.onConnect, machineVars);
    }
    QMutexLocker lock(&textMutex);
    texts = built;
}

Protocol_GCode_Custom::StreamTexts Protocol_GCode_Custom::streamTexts() const
{
    QMutexLocker lock(&textMutex);
    return texts;
}

QByteArray Protocol_GCode_Custom::HomeCommand() { return streamTexts().home; }
QByteArray Protocol_GCode_Custom::AbortCommand() { return streamTexts().abort; }
QByteArray Protocol_GCode_Custom::PositionQueryCommand() { return streamTexts().positionQuery; }
QByteArray Protocol_GCode_Custom::StatusQueryCommand() { return streamTexts().statusQuery; }
QByteArray Protocol_GCode_Custom::PauseCommand() { return streamTexts().pause; }
QByteArray Protocol_GCode_Custom::ResumeCommand() { return streamTexts().resume; }
QByteArray Protocol_GCode_Custom::ImperialModeCommand() { return streamTexts().imperial; }
QByteArray Protocol_GCode_Custom::MetricModeCommand() { return streamTexts().metric; }

QByteArray Protocol_GCode_Custom::LaserOnOffCommand(bool on, bool)
{
    const StreamTexts t = streamTexts();
    if (!on)
        return t.toolOff;
    return alternateTool.load() ? t.altToolOn : t.toolOn;
}

QByteArray Protocol_GCode_Custom::PowerModeWord() { return {}; }

QByteArray Protocol_GCode_Custom::AirAssistCommand(bool on)
{
    return commandText(on ? QStringLiteral("air_on") : QStringLiteral("air_off"));
}

QByteArray Protocol_GCode_Custom::LaserOnCommand(float powerPercent)
{
    machineVars.reset();
    machineVars.setPower(powerPercent / 100.0f * sScale);
    QByteArray text;
    expand(QStringLiteral("fire_on"), text, machineVars);
    return text;
}

QByteArray Protocol_GCode_Custom::LaserOffCommand() { return commandText(QStringLiteral("fire_off")); }

QByteArray Protocol_GCode_Custom::ToolOnCommand(float powerPercent)
{
    machineVars.reset();
    machineVars.setPower(powerPercent / 100.0f * sScale);
    QByteArray text;
    expand(toolOnBlock(), text, machineVars);
    return text;
}

QByteArray Protocol_GCode_Custom::ToolOffCommand() { return commandText(QStringLiteral("tool_off")); }
QByteArray Protocol_GCode_Custom::AirOffCommand() { return commandText(QStringLiteral("air_off")); }
QByteArray Protocol_GCode_Custom::AirOnCommand() { return commandText(QStringLiteral("air_on")); }

QByteArray Protocol_GCode_Custom::CoolantOffCommand()
{
    return hasCoolant ? commandText(QStringLiteral("coolant_off")) : QByteArray();
}

QByteArray Protocol_GCode_Custom::CoolantOnCommand()
{
    return hasCoolant ? commandText(QStringLiteral("coolant_on")) : QByteArray();
}

QByteArray Protocol_GCode_Custom::VacuumOffCommand()
{
    return hasVacuum ? commandText(QStringLiteral("vacuum_off")) : QByteArray();
}

QByteArray Protocol_GCode_Custom::VacuumOnCommand()
{
    return hasVacuum ? commandText(QStringLiteral("vacuum_on")) : QByteArray();
}

bool Protocol_GCode_Custom::appendG53(QByteArray& out)
{
    if (!SupportsMachineCoordinates() || !isG53Dialect(dialectId()))
        return false;
    out += "G53 ";
    return true;
}
