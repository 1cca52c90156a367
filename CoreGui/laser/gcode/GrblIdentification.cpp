#include "laser/gcode/GrblIdentification.h"

#include "laser/gcode/ControllerProbeContext.h"
#include "laser/transport/Connection_Serial.h"

#include <QDebug>
#include <QJsonArray>

#include <cmath>

namespace {

// Defaults of settings a controller did not list (GRBL's own defaults where it has them).
constexpr float kDefaultRate = 12000.0f;  // $110, $111: mm/min
constexpr float kDefaultZRate = 6000.0f;  // $112
constexpr float kDefaultTravel = 10.0f;   // $130, $131 without the xTool answer
constexpr float kXToolTravelX = 432.0f;
constexpr float kXToolTravelY = 406.0f;
constexpr float kMinTravel = 1.0f;        // mm: anything outside is a misreading, not a machine
constexpr float kMaxTravel = 5000.0f;
constexpr int kXToolReceiveBuffer = 512;
constexpr int kXToolPlannerBlocks = 32;
constexpr int kDlc32ReceiveBuffer = 128;

const QByteArray kOptTag("[OPT:");
const QByteArray kVerTag("[VER:");
const QByteArray kModelTag("[MODEL:");
const QByteArray kBuildTag("[BUILD:");
const QByteArray kMachineTag("[MSG:Using machine:");
const QByteArray kTanvikBanner("Grbl-Tanvik");

// The text of a "[TAG:...]" line between the tag and the closing bracket.
QString bracketText(const QByteArray& line, qsizetype tagLength)
{
    QString text = QString::fromLatin1(line.mid(tagLength)).trimmed();
    text.chop(1);
    return text;
}

QString orturModel(const QString& text)
{
    if (text.startsWith(QLatin1String("Ortur Laser Master 3")))
        return QStringLiteral("Ortur LM3");
    if (text.startsWith(QLatin1String("Ortur Laser Master 2 Pro")))
        return QStringLiteral("Ortur LM2 Pro");
    if (text.startsWith(QLatin1String("Ortur Laser Master 2")))
        return QStringLiteral("Ortur LM2");
    if (text.startsWith(QLatin1String("Ortur Aufero")))
        return QStringLiteral("Ortur Aufero");
    if (text.startsWith(QLatin1String("Ortur")))
        return QStringLiteral("Ortur");
    return {};
}

// Reads the controller's settings with the limits that keep a misreading out
// of the new device.
class SettingReader
{
public:
    explicit SettingReader(const QMap<int, float>& settings) : m_settings(settings) {}

    bool has(int number) const { return m_settings.contains(number); }

    // A setting that is counted (mask, power scale): the default when absent or
    // not a finite number in the integer range.
    int integer(int number, int fallback) const
    {
        if (!has(number))
            return fallback;
        const float v = m_settings.value(number);
        if (!std::isfinite(v) || std::fabs(v) > 1.0e9f)
            return refuse(number, v, fallback);
        return static_cast<int>(v);
    }
    float length(int number, float fallback) const
    {
        if (!has(number))
            return fallback;
        const float v = m_settings.value(number);
        if (!std::isfinite(v) || v < kMinTravel || v > kMaxTravel)
            return refuse(number, v, fallback);
        return v;
    }
    // Speeds and accelerations: finite and above 0.
    float positive(int number, float fallback) const
    {
        if (!has(number))
            return fallback;
        const float v = m_settings.value(number);
        if (!std::isfinite(v) || v <= 0.0f)
            return refuse(number, v, fallback);
        return v;
    }
private:
    template <class T>
    static T refuse(int number, float value, T fallback)
    {
        qDebug().noquote() << QStringLiteral("Controller setting $%1=%2 is out of range; keeping %3")
                                  .arg(number)
                                  .arg(double(value))
                                  .arg(double(fallback));
        return fallback;
    }

    const QMap<int, float>& m_settings;
};

QJsonObject orturSettings()
{
    return {{"Settings", QJsonObject{{"LaserFire_Enable", true}, {"LaserFrame_Enable", true}, {"LaserFire_Power", 2}}},
            {"MirrorX", false},
            {"MirrorY", false}};
}

// Line shift (mm, kept as the single-precision value the device record holds) and speed (mm/s).
QJsonArray reverseIntervals(const QString& model)
{
    QList<std::pair<float, int>> entries;
    if (model == QLatin1String("xTool D1"))
        entries = {{0.08f, 50}, {0.15f, 100}};
    else if (model == QLatin1String("xTool D1Pro"))
        entries = {{0.06f, 50}, {0.1f, 100}, {0.08f, 200}, {0.08f, 300}, {0.1f, 400}};
    QJsonArray table;
    for (const auto& [shift, speed] : entries)
        table.append(QJsonObject{{"LineShift", double(shift)}, {"Speed", speed}});
    return table;
}

QJsonObject xToolSettings(const QString& model)
{
    return {{"EnableProcessOffset", true},
            {"ProcessOffsetX", -16},
            {"ProcessOffsetY", 0},
            {"MirrorX", false},
            {"MirrorY", true},
            {"ReverseIntervals", reverseIntervals(model)},
            {"ReverseIntervalCompensation", true},
            {"Settings", QJsonObject{{"StartGCode", "M106 S0"},
                                     {"LaserFire_Enable", true},
                                     {"LaserFrame_Enable", false},
                                     {"LaserFire_Power", 10}}}};
}

void fillMotionLimits(const SettingReader& read, DiscoveredDevice& record)
{
    MotionSimSettings& limits = record.motionLimits;
    limits.maxSpeed.x = read.positive(110, kDefaultRate) / 60.0f;
    limits.maxSpeed.y = read.positive(111, kDefaultRate) / 60.0f;
    limits.maxSpeed.z = read.positive(112, kDefaultZRate) / 60.0f;
    limits.rapidSpeed = (limits.maxSpeed.x + limits.maxSpeed.y) / 2.0f;
    // Accelerations only as a pair; a missing or refused one leaves the model's.
    const float accelX = read.positive(120, 0.0f);
    const float accelY = read.positive(121, 0.0f);
    if (accelX > 0.0f && accelY > 0.0f) {
        limits.maxAccel.x = limits.scanAccel.x = accelX;
        limits.maxAccel.y = limits.scanAccel.y = accelY;
        limits.maxAccel.z = limits.scanAccel.z = read.positive(122, 0.0f);
    }
}

void applyOrturModel(DiscoveredDevice& record, const QString& model)
{
    if (!model.startsWith(QLatin1String("Ortur")))
        return;
    record.homingEnabled = true;
    record.perMinuteSpeeds = true;
    record.settings = orturSettings();
}

// The device kind and its changes to the record, by the first rule that applies.
void applyKind(const GrblFindings& f, DiscoveredDevice& record)
{
    if (f.oldFirmware) {
        record.kindName = QStringLiteral("GRBL-M3 (1.1e or earlier)");
    } else if (f.type == SerialProbeType::XTool) {
        record.kindName = QStringLiteral("GRBL");
        record.description = f.model;
        record.homingEnabled = record.enableDtr = record.perMinuteSpeeds = true;
        record.baudRate = 230400;
        record.settings = xToolSettings(f.model);
    } else if (f.type == SerialProbeType::Gerbil) {
        record.kindName = QStringLiteral("Gerbil-STM");
        record.baudRate = 0;
    } else if (f.type == SerialProbeType::Tanvik) {
        record.kindName = QStringLiteral("Tanvik");
        record.homingEnabled = true;
        record.baudRate = 0;
    } else {
        const bool lpc = f.receiveBuffer >= kXToolReceiveBuffer;
        record.kindName = lpc ? QStringLiteral("GRBL-LPC") : QStringLiteral("GRBL");
        record.description = f.model;
        applyOrturModel(record, f.model);
        if (lpc)
            record.baudRate = 0;
    }
    if (record.description.isEmpty())
        record.description = record.kindName;
}

} // namespace

void GrblFindings::readBuildInfoLine(const QByteArray& line)
{
    if (line.startsWith(kOptTag)) {
        const QList<QByteArray> fields = line.mid(kOptTag.size(), line.size() - kOptTag.size() - 1).split(',');
        if (fields.size() >= 3) {
            plannerBlocks = fields.at(1).toInt();
            receiveBuffer = fields.at(2).toInt();
        }
    } else if (line.startsWith(kVerTag)) {
        major = digitAt(line, 5);
        minor = digitAt(line, 7);
        const char letter = line.size() > 8 ? line.at(8) : '\0';
        type = SerialProbeType::Ch340Board;
        if (major > 1 || (major == 1 && minor > 1) || (major == 1 && minor == 1 && letter >= 'f' && letter <= 'z'))
            oldFirmware = false;
    } else if (line.startsWith(kModelTag)) {
        model = orturModel(bracketText(line, kModelTag.size()));
    } else if (line.startsWith(kBuildTag)) {
        if (bracketText(line, kBuildTag.size()).startsWith(QLatin1String("Ortur")))
            model = QStringLiteral("Ortur");
    } else if (line.startsWith(kMachineTag)) {
        if (line.indexOf("MKS DLC32", kMachineTag.size()) >= 0) {
            dlc32 = true;
            oldFirmware = false;
        }
    } else if (line.startsWith(kTanvikBanner)) {
        type = SerialProbeType::Tanvik;
        tanvik = true;
    }
}

bool GrblFindings::readSettingLine(const QByteArray& line)
{
    if (!line.startsWith('$') || !line.contains('='))
        return false;
    const QList<QByteArray> parts = line.mid(1).split('=');
    if (parts.size() != 2)
        return false;
    bool numberOk = false;
    const int number = parts.at(0).toInt(&numberOk, 10);
    QByteArray value = parts.at(1);
    if (const qsizetype comment = value.indexOf(" ("); comment > 0)
        value.truncate(comment);
    bool valueOk = false;
    const float v = value.trimmed().toFloat(&valueOk);
    if (!numberOk || !valueOk)
        return false;
    settings.insert(number, v);
    return true;
}

bool GrblFindings::readXToolIdentity(const QByteArray& line)
{
    if (!line.startsWith("M100 xTool"))
        return false;
    xToolAnswer = true;
    model = QString::fromLatin1(line.mid(5)).trimmed();
    plannerBlocks = kXToolPlannerBlocks;
    receiveBuffer = kXToolReceiveBuffer;
    printableReply = true;
    return true;
}

std::optional<DiscoveredDevice> grblDiscoveredDevice(const GrblFindings& found, const QString& portName,
                                                     bool enableDtr)
{
    GrblFindings f = found;
    if (f.tanvik)
        f.type = SerialProbeType::Tanvik;
    if (f.major == 1 && f.minor == 1 && f.dlc32) {
        f.plannerBlocks = kXToolPlannerBlocks;
        f.receiveBuffer = kDlc32ReceiveBuffer;
    }
    const bool printable = f.printableReply || f.settings.contains(0);
    const bool grblLike = f.oldFirmware || (f.plannerBlocks > 0 && f.receiveBuffer > 0) || f.xToolAnswer;
    if (!printable || !grblLike)
        return std::nullopt;

    const SettingReader read(f.settings);
    const float defaultX = f.xToolAnswer ? kXToolTravelX : kDefaultTravel;
    const float defaultY = f.xToolAnswer ? kXToolTravelY : kDefaultTravel;
    DiscoveredDevice record;
    record.portName = portName;
    record.workWidth = read.length(130, defaultX);
    record.workHeight = read.length(131, defaultY);
    record.maxPowerValue = read.integer(30, 255);
    record.statusReportMask = read.integer(10, 0);
    record.laserMode = read.integer(32, -1);
    record.connectionKind = 0;
    record.perMinuteSpeeds = read.positive(110, kDefaultRate) <= kDefaultRate
                             || read.positive(111, kDefaultRate) <= kDefaultRate;
    record.baudRate = 115200;
    record.homingEnabled = read.integer(22, 1) != 0;
    record.enableDtr = enableDtr;
    applyKind(f, record);
    fillMotionLimits(read, record);
    return record;
}

namespace {

// Reads and logs what else comes until a read times out; bounded, so that a
// device that never stops talking cannot hold the scan.
void drainLines(const ControllerProbeContext& context, Connection_Serial& transport, int readMs)
{
    readProbeLines(context, transport, 2000, readMs, [](const QByteArray&) { return false; });
}

void askXToolIdentity(const ControllerProbeContext& context, Connection_Serial& transport, GrblFindings& f)
{
    sendProbeCommand(context, transport, "XTool M100 response", "M17\nM100\n");
    const qint64 start = context.now();
    QByteArray line;
    while (context.now() - start <= context.ms(700)) {
        if (!readProbeLine(context, transport, line, 200) || line.isEmpty())
            continue;
        if (isPrintableLine(line))
            f.printableReply = true;
        f.readXToolIdentity(line);
    }
    sendProbeCommand(context, transport, "$i", "$i\r\n");
    drainLines(context, transport, 200);
}

void waitForGreeting(const ControllerProbeContext& context, Connection_Serial& transport)
{
    transport.Send(QByteArray("\n"));
    qDebug() << "Wait for initial response...";
    readProbeLines(context, transport, 1000, 200, [&](const QByteArray& line) {
        if (line != "ok")
            return false;
        drainLines(context, transport, 200);
        return true;
    });
}

void askBuildInfo(const ControllerProbeContext& context, Connection_Serial& transport, GrblFindings& f)
{
    sendProbeCommand(context, transport, "$i response", "$i\n");
    readProbeLines(context, transport, 1000, 200, [&](const QByteArray& line) {
        if (isPrintableLine(line))
            f.printableReply = true;
        f.readBuildInfoLine(line);
        return false;
    });
}

// "$c" twice (check mode on and off again): the Tanvik firmware names itself in the answer.
void lookForTanvik(const ControllerProbeContext& context, Connection_Serial& transport, GrblFindings& f)
{
    sendProbeCommand(context, transport, "$c", "$c\n");
    sendProbeCommand(context, transport, "$c", "$c\n");
    readProbeLines(context, transport, 1500, 200, [&](const QByteArray& line) {
        if (line.startsWith(kTanvikBanner)) {
            f.type = SerialProbeType::Tanvik;
            f.tanvik = true;
        }
        return false;
    });
}

void readSettings(const ControllerProbeContext& context, Connection_Serial& transport, GrblFindings& f)
{
    context.pause(100);
    sendProbeCommand(context, transport, "$$ response", "$$\n");
    const qint64 start = context.now();
    QByteArray line;
    while (!context.over(start, 2000)) {
        if (!readProbeLine(context, transport, line, 200)) {
            if (context.over(start, 1000))
                return;
            continue;
        }
        if (line.isEmpty())
            continue;
        if (!f.xToolAnswer && line == "ok")
            return;
        f.readSettingLine(line);
    }
}

} // namespace

bool identifyGrbl(const ControllerProbeContext& context, Connection_Serial& transport, int major, int minor,
                  const QString& portName, SerialProbeType type, bool enableDtr)
{
    GrblFindings f;
    f.major = major;
    f.minor = minor;
    f.type = type;
    f.oldFirmware = major < 1;
    if (type == SerialProbeType::XTool) {
        askXToolIdentity(context, transport, f);
        if (!f.printableReply)
            return false;
    } else {
        waitForGreeting(context, transport);
        askBuildInfo(context, transport, f);
        if (!f.printableReply)
            return false;
        if (f.model.isEmpty() && !f.tanvik && !f.dlc32)
            lookForTanvik(context, transport, f);
    }
    readSettings(context, transport, f);
    std::optional<DiscoveredDevice> record = grblDiscoveredDevice(f, portName, enableDtr);
    if (!record)
        return false;
    qDebug().noquote() << "Found" << record->kindName << "on" << portName;
    context.results.append(*record);
    return true;
}
