// Identification, start-up sequences, correction upload, firmware load and
// shutdown of the JCZ worker.
#include "laser/galvo/JczFirmwareImage.h"
#include "laser/galvo/Protocol_JCZFiber_Thread.h"

#include "base/DebugLogFlag.h"
#include "laser/framework/Protocol.h"
#include "laser/transport/Connection_LibUSB.h"

#include <QCoreApplication>
#include <QDebug>

#include <cmath>

namespace {

constexpr int kLmc4DigitalMarker = 12;
constexpr int kFirmwareRetryMs = 2000;
constexpr quint8 kVendorOut = 0x40;
constexpr quint8 kFirmwareLoad = 0xA0;
constexpr quint16 kCpuControl = 0xE600;

struct Signature {
    quint8 first;
    quint8 second;
    JczBoardType type;
};

constexpr Signature kSignatures[] = {
    {0x08, 0x84, JczBoardType::Lmc2Lite},       {0x20, 0x8C, JczBoardType::Lmc2LiteDigital},
    {0x21, 0x84, JczBoardType::UsbLite},        {0x20, 0x94, JczBoardType::UsbLite},
    {0x02, 0x84, JczBoardType::UsbLite},        {0x02, 0x4C, JczBoardType::Lmc4},
    {0x02, 0x23, JczBoardType::Lmc4},           {0x01, 0x23, JczBoardType::LmcDynamic},
    {0x23, 0xA4, JczBoardType::UsbLiteDualSource},
};

const char* foundText(JczBoardType type, int laserType)
{
    switch (type) {
    case JczBoardType::Lmc2Lite:
        return QT_TRANSLATE_NOOP("jcz_fiber_thread", "Found LMC2-Lite");
    case JczBoardType::Lmc2LiteDigital:
        return QT_TRANSLATE_NOOP("jcz_fiber_thread", "Found LMC2-Lite-Digital");
    case JczBoardType::UsbLite:
        return QT_TRANSLATE_NOOP("jcz_fiber_thread", "Found USB-Lite");
    case JczBoardType::Lmc4:
        return QT_TRANSLATE_NOOP("jcz_fiber_thread", "Found LMC4");
    case JczBoardType::Lmc4Digital:
        return laserType == 1 ? QT_TRANSLATE_NOOP("jcz_fiber_thread", "Found LMC4 Digital - Wrong laser type chosen")
                              : QT_TRANSLATE_NOOP("jcz_fiber_thread", "Found LMC4 Digital");
    case JczBoardType::LmcDynamic:
        return QT_TRANSLATE_NOOP("jcz_fiber_thread", "Found LMC-Dynamic");
    case JczBoardType::UsbLiteDualSource:
        return QT_TRANSLATE_NOOP("jcz_fiber_thread", "Found USB-Lite dual-source");
    case JczBoardType::Unknown:
        break;
    }
    return "";
}

bool isFibreChecked(const JczWorkerSettings& s)
{
    return s.laserType == 1 && (s.fiberType == 1 || s.fiberType == 2 || s.fiberType == 3);
}

bool isMopa(const JczWorkerSettings& s)
{
    return s.fiberType == 1 || s.fiberType == 3;
}

int periodWord(float frequencyKHz)
{
    return frequencyKHz > 0.0f ? std::clamp(int(10000.0f / frequencyKHz), 1, 0x7FFF) : 0x7FFF;
}

} // namespace

bool Protocol_JCZFiber_Thread::IdentifyBoard()
{
    if (debugLogFlag())
        qDebug() << "Running startup sequence";
    QByteArray board, status;
    SendQuery(board, JczCommand::QueryBoard);
    SendQuery(status, JczCommand::QueryStatus, 1);
    boardType.store(int(JczBoardType::Unknown));
    if (status.size() < 8)
        return false;
    const auto first = quint8(status[2]);
    const auto second = quint8(status[3]);
    JczBoardType type = JczBoardType::Unknown;
    for (const Signature& s : kSignatures)
        if (s.first == first && s.second == second)
            type = s.type;
    if (type == JczBoardType::Lmc4 && first == 0x02 && second == 0x4C && board.size() > 4
        && quint8(board[4]) == kLmc4DigitalMarker)
        type = JczBoardType::Lmc4Digital;
    const bool recognised = type != JczBoardType::Unknown;
    if (!recognised) {
        if (!driver.messageCallback())
            return false;
        statusLine.boardNews(QStringLiteral("Unrecognized board signature: ") + QString::fromLatin1(status.toHex()));
        type = JczBoardType::UsbLite;
    }
    query(JczCommand::QueryBoard);
    boardType.store(int(type)); // the sequences below depend on it
    switch (type) {
    case JczBoardType::Lmc2Lite:
    case JczBoardType::Lmc2LiteDigital:
        StartupLmc2(type);
        break;
    case JczBoardType::Lmc4:
    case JczBoardType::Lmc4Digital:
        StartupLmc4(type);
        break;
    default:
        StartupUsbLite();
        break;
    }
    if (linkError.load())
        return false;
    // The board's name is told before the link reads Ready, so whoever sees
    // Ready has the news too.
    if (recognised)
        statusLine.boardNews(QCoreApplication::translate("jcz_fiber_thread", foundText(type, settings().laserType)));
    linkState.store(JczLinkState::Ready);
    return true;
}

void Protocol_JCZFiber_Thread::fibreCheck()
{
    if (isFibreChecked(settings()))
        query(JczCommand::FiberQuery34);
}

void Protocol_JCZFiber_Thread::StartupLmc2(JczBoardType type)
{
    if (debugLogFlag())
        qDebug() << "Running startup sequence (LMC2_Lite)";
    for (int dump = 0; dump < 4; ++dump) {
        QByteArray words;
        for (int index = 0; index < (dump < 2 ? 56 : 8); ++index) {
            QByteArray reply;
            QMutexLocker lock(&exchangeMutex);
            SendCommand(JczCommand::ReadConfigWord, index);
            ReadReply(reply);
            if (reply.size() > 3)
                words.append(reply[3]).append(reply[2]);
        }
        if (debugLogFlag())
            qDebug().noquote() << words.toHex();
    }
    if (type == JczBoardType::Lmc2LiteDigital) {
        query(JczCommand::BeginParameters);
        ReadStatus();
        query(JczCommand::QueryBoard);
        fibreCheck();
        query(JczCommand::Lmc2DigitalOption66);
        query(JczCommand::Lmc2DigitalOption66);
        for (int index = 0; index < 8; ++index) {
            QByteArray reply;
            QMutexLocker lock(&exchangeMutex);
            SendCommand(JczCommand::ReadConfigWord, index);
            ReadReply(reply);
        }
        query(JczCommand::BeginParameters);
    } else {
        query(JczCommand::QueryBoard);
        ReadStatus();
        query(JczCommand::QueryBoard);
        fibreCheck();
        query(JczCommand::BeginParameters);
    }
    query(JczCommand::Lmc2Option40, 1);
    SendStartupParamsLmc2();
}

void Protocol_JCZFiber_Thread::StartupLmc4(JczBoardType type)
{
    const bool digital = type == JczBoardType::Lmc4Digital;
    if (debugLogFlag())
        qDebug() << (digital ? "Running startup sequence (LMC4_Digi)" : "Running startup sequence (LMC4)");
    for (int round = 0; round < 2; ++round) {
        query(JczCommand::QueryBoard);
        ReadStatus();
        query(JczCommand::QueryBoard);
        if (!digital)
            fibreCheck();
    }
    query(JczCommand::BeginParameters);
    SendStartupParamsLmc4();
}

void Protocol_JCZFiber_Thread::StartupUsbLite()
{
    if (debugLogFlag())
        qDebug() << "Running startup sequence (USB_Lite)";
    for (int round = 0; round < 2; ++round) {
        query(JczCommand::QueryBoard);
        ReadStatus();
        query(JczCommand::QueryBoard);
        fibreCheck();
    }
    query(JczCommand::BeginParameters);
    SendStartupParamsUsbLite();
}

void Protocol_JCZFiber_Thread::sendBoardParams()
{
    switch (JczBoardType(boardType.load())) {
    case JczBoardType::Lmc2Lite:
    case JczBoardType::Lmc2LiteDigital:
        SendStartupParamsLmc2();
        break;
    case JczBoardType::Lmc4:
    case JczBoardType::Lmc4Digital:
        SendStartupParamsLmc4();
        break;
    case JczBoardType::Unknown:
        break;
    default:
        SendStartupParamsUsbLite();
        break;
    }
}

void Protocol_JCZFiber_Thread::SendSharedStartupParams()
{
    if (debugLogFlag())
        qDebug() << "Sending startup params (Shared)";
    const JczWorkerSettings s = settings();
    const auto type = JczBoardType(boardType.load());
    SendCorrectionTable();
    query(JczCommand::SetLastList, 0);
    if (s.laserType >= 0 && s.laserType <= 3)
        query(JczCommand::SetLaserMode, s.laserType == 0 ? 0 : 1);
    query(JczCommand::StartupOption17, 1);
    query(JczCommand::StartupOption1C, 1);
    SendTickle(s.tickleFreq, int(s.ticklePulse * 1000.0f), s.tickleEnable);
    query(JczCommand::StartupOption1A, 200);
    if (s.laserType == 1 || s.laserType == 2 || (s.laserType == 0 && s.pwmEnabled)) {
        const int period = periodWord(s.maxFreq);
        query(JczCommand::SetMaxFreqPeriod, period);
        query(JczCommand::SetPwmPeriod, period);
    }
    if (s.laserType == 3) {
        const int simmer = std::clamp(int(std::lround(s.spiSimmer * 4095.0f)), 0, 4095);
        query(JczCommand::SetSimmer, simmer, s.spiSimmer != 0.0f ? 1 : 0);
        query(JczCommand::SourceOption23);
    }
    const bool moBoard = type == JczBoardType::Lmc2Lite || type == JczBoardType::UsbLite || type == JczBoardType::Lmc4
                      || type == JczBoardType::LmcDynamic || type == JczBoardType::UsbLiteDualSource;
    if (moBoard && s.laserType == 1) {
        if (isMopa(s)) {
            query(JczCommand::FiberOption2F, 1);
            query(JczCommand::FiberOption30, 0);
        }
        query(JczCommand::SetMasterOscillator, isMopa(s) && !s.oscillatorOnDemand ? 1 : 0);
        if (isMopa(s))
            moLatch = true;
    }
    if (s.laserType == 2)
        query(JczCommand::SourceOption23);
    if (type == JczBoardType::Lmc2LiteDigital || type == JczBoardType::Lmc4 || type == JczBoardType::Lmc4Digital
        || type == JczBoardType::LmcDynamic)
        query(JczCommand::StartupOption2E, 4091, 1, 409, 100, 0);
    query(JczCommand::SetFieldScale, 0, int(std::lround(16384.0f / s.fieldSize)), 1000, 24, 0);
}

void Protocol_JCZFiber_Thread::SendStartupParamsLmc2()
{
    SendSharedStartupParams();
    if (debugLogFlag())
        qDebug() << "Sending startup params (LMC2_Lite)";
    query(JczCommand::WriteOutputs, 0);
    query(JczCommand::StartupOption3A);
    if (JczBoardType(boardType.load()) == JczBoardType::Lmc2Lite) {
        query(JczCommand::Lmc2Option31, 4);
        query(JczCommand::Lmc2Option31, 1);
    }
    query(JczCommand::StartupOption3A);
    ReadStatus();
    ReadInputs();
    sendCommonTail();
}

void Protocol_JCZFiber_Thread::SendStartupParamsLmc4()
{
    SendSharedStartupParams();
    if (debugLogFlag())
        qDebug() << "Sending startup params (LMC4)";
    query(JczCommand::StartupOption3A);
    query(JczCommand::SetLevel22, 2047);
    query(JczCommand::StartupOption3A);
    ReadStatus();
    sendCommonTail();
}

void Protocol_JCZFiber_Thread::SendStartupParamsUsbLite()
{
    SendSharedStartupParams();
    if (debugLogFlag())
        qDebug() << "Sending startup params (USB_Lite)";
    query(JczCommand::StartupOption3A);
    query(JczCommand::WriteOutputs, 0);
    query(JczCommand::StartupOption3A);
    query(JczCommand::SetLevel22, 3275);
    ReadStatus();
    sendCommonTail();
}

void Protocol_JCZFiber_Thread::sendCommonTail()
{
    const JczWorkerSettings s = settings();
    writeOutputs();
    if (s.ready.bit >= 0) {
        setOutput(s.ready, true);
        writeOutputs();
    }
    if (s.busy.bit >= 0) {
        setOutput(s.busy, false);
        writeOutputs();
    }
    ApplyRedLight(false);
    ReadStatus();
    ParkAtRest();
}

void Protocol_JCZFiber_Thread::SendCorrectionTable()
{
    std::optional<JczCorrectionTables> tables;
    {
        QMutexLocker lock(&settingsMutex);
        tables = correction;
    }
    if (tables) {
        if (debugLogFlag())
            qDebug() << "Sending correction table";
        query(JczCommand::BeginCorrection, 1);
        QMutexLocker lock(&exchangeMutex);
        for (size_t i = 0; i < tables->first.size(); ++i)
            SendCommand(JczCommand::CorrectionEntry, tables->first[i], tables->second[i], i == 0 ? 0 : 1);
    } else {
        if (debugLogFlag())
            qDebug() << "Sending null correction table";
        query(JczCommand::BeginCorrection, 0);
    }
    query(JczCommand::EndCorrection);
    if (request.load() == JczRequest::ResendParams) {
        serve(JczRequest::ResendParams);
        done.store(true);
    }
}

// A board without firmware gets the user's image; without a valid one it is
// closed, the user told once, and tried again later.
void Protocol_JCZFiber_Thread::flashOrReject(Connection& usb)
{
    QString why;
    if (JczFirmwareImage::load(settings().firmwareFile, &why)) {
        FlashCardDriver(usb);
        pause(100);
        usb.Reset();
        return;
    }
    qDebug().noquote() << "Firmware not loaded:" << why;
    if (!firmwareWarned) {
        report(QStringLiteral("jcz_fiber_thread"),
               QT_TRANSLATE_NOOP("jcz_fiber_thread", "The board has no firmware loaded: choose its firmware file "
                                                     "(Intel HEX) in the device settings"),
               2);
        firmwareWarned = true;
    }
    usb.Reset();
    for (int waited = 0; waited < kFirmwareRetryMs && !stopFlag.load(); waited += 20)
        pause(20);
}

void Protocol_JCZFiber_Thread::FlashCardDriver(Connection& connection)
{
    auto* usb = qobject_cast<Connection_LibUSB*>(&connection);
    const auto records = JczFirmwareImage::load(settings().firmwareFile);
    if (!usb || !records)
        return;
    report(QStringLiteral("gcode_thread"), QT_TRANSLATE_NOOP("gcode_thread", "Flashing card driver..."));
    unsigned char reset = 0x01;
    usb->controlTransfer(kVendorOut, kFirmwareLoad, kCpuControl, 0, &reset, 1);
    for (const JczFirmwareRecord& record : *records) {
        QByteArray bytes = record.bytes;
        usb->controlTransfer(kVendorOut, kFirmwareLoad, record.address, 0,
                             reinterpret_cast<unsigned char*>(bytes.data()), quint16(bytes.size()));
    }
    reset = 0x00;
    usb->controlTransfer(kVendorOut, kFirmwareLoad, kCpuControl, 0, &reset, 1);
}

// A list the worker builds itself (park or shutdown): it goes out at once,
// outside the job's queue.
void Protocol_JCZFiber_Thread::sendParkList(int jumpSpeed, int jumpDelay, int lengthParam, int delayUnits)
{
    QByteArray park;
    appendCommandRecord(park, quint16(JczListOp::ListStart));
    if (delayUnits > 0)
        appendCommandRecord(park, quint16(JczListOp::Delay), delayUnits);
    appendCommandRecord(park, quint16(JczListOp::JumpSpeed), jumpSpeed);
    appendCommandRecord(park, quint16(JczListOp::JumpDelay), jumpDelay);
    appendCommandRecord(park, quint16(JczListOp::JumpTo), jczBoardCentre, jczBoardCentre, 0, lengthParam);
    while (park.size() < jczListSize)
        appendCommandRecord(park, quint16(JczListOp::EndOfList));
    if (!writeList(park))
        return; // nothing is executed of a list the board did not take whole
    query(JczCommand::ListSent, 1);
    query(JczCommand::ExecuteList);
    query(JczCommand::SetLastList, 1);
}
