// User text against Grbl 1.1's own firmware (its simulator on a pty, as a
// stock board on USB): a start script and a macro whose comments hold bytes
// the firmware's serial reader takes as realtime commands wherever they
// stand. The firmware's own status reports say whether any reached it: the
// override values ("Ov:feed,rapid,spindle") and the machine state.
#include "macros/MacroSend.h"
#include "context/MachineSession.h"

#include "CoreGui/laser/gcode/GCodeJobFixture.h"
#include "GrblSimulator.h"
#include "WaitUntil.h"

#include "laser/framework/Protocol.h"
#include "laser/gcode/Protocol_GRBL.h"
#include "laser/transport/Connection_Serial_Async.h"
#include "OwnedDriver.h"

#include <QRegularExpression>

#include <iostream>

namespace {

constexpr int connectTimeoutMs = 20000;
constexpr int runTimeoutMs = 60000;

class GrblFirmwareText : public GCodeJobFixture
{
protected:
    void SetUp() override
    {
        GCodeJobFixture::SetUp();
        QString why;
        if (!GrblSimulator::available(why))
            GTEST_SKIP() << "Skipped: " << why.toStdString();
        QString error;
        ASSERT_TRUE(GrblSimulator::build(error)) << error.toStdString();
        ASSERT_TRUE(firmware.start()) << "the firmware did not come up on its pty";
        record.Settings.insert("EnableDTR", true); // no settling pause after opening
        record.HomeOnStartup = false;
        record.PositionTimerEnable = true; // the status reports are what the case reads
        record.Width = 200.0f;
        record.Height = 200.0f;
        driver = std::make_unique<Protocol_GRBL>();
        driver->ApplySettings(&record);
        serial.setPortSpec(firmware.devicePath());
        driver->LoadConnectionSettings(&serial);
        ASSERT_TRUE(driver->Connect());
        ASSERT_TRUE(waitUntil([&] { return driver->IsIdle(); }, connectTimeoutMs))
            << firmware.lineCount().toStdString();
        setCurrentProtocol(driver.get());
        appStartupRecord().device = &record;
    }

    void TearDown() override
    {
        if (HasFailure())
            std::cerr << "The serial line's last transfers:\n" << firmware.transcript().toStdString() << '\n';
        setCurrentProtocol(nullptr);
        appStartupRecord().device = nullptr;
        if (driver)
            driver->stopThreads();
        driver.reset();
        serial.ClosePort();
        firmware.stop();
        GCodeJobFixture::TearDown();
    }

    // The status reports the firmware sent since `from` (an offset into its answers).
    QList<QByteArray> reportsSince(qsizetype from) const
    {
        static const QRegularExpression report(QStringLiteral("<[^>]*>"));
        QList<QByteArray> reports;
        const QString text = QString::fromLatin1(firmware.answered().mid(from));
        for (const QRegularExpressionMatch& m : report.globalMatch(text))
            reports << m.captured().toLatin1();
        return reports;
    }

    // Waits for the driver to have handed everything over and the firmware
    // to report Idle (at the machine position that starts `idle`, when given)
    // and then to list its overrides again (Grbl adds "Ov:" to every tenth
    // report when idle); the reports since `from` go into `seen`.
    bool idleWithOverrides(qsizetype from, const QByteArray& idle, QList<QByteArray>& seen)
    {
        if (!waitUntil([&] { return driver->done.load() && !driver->IsBusy(); }, runTimeoutMs))
            return false;
        const qsizetype handedOver = reportsSince(from).size();
        return waitUntil(
            [&] {
                seen = reportsSince(from);
                qsizetype idleAt = -1;
                for (qsizetype i = handedOver; i < seen.size(); ++i) {
                    if (idleAt < 0 && seen.at(i).startsWith("<Idle|MPos:" + idle))
                        idleAt = i;
                    if (idleAt >= 0 && seen.at(i).contains("|Ov:"))
                        return true;
                }
                return false;
            },
            runTimeoutMs);
    }

    static QByteArray lastOverrides(const QList<QByteArray>& reports)
    {
        static const QRegularExpression ov(QStringLiteral("\\|Ov:([0-9,]+)"));
        QByteArray last;
        for (const QByteArray& r : reports)
            if (const QRegularExpressionMatch m = ov.match(QString::fromLatin1(r)); m.hasMatch())
                last = m.captured(1).toLatin1();
        return last;
    }

    GrblSimulator firmware;
    Connection_Serial_Async serial;
    OwnedDriver<Protocol_GRBL> driver;
};

} // namespace

// UTF-8 "Ě" is C4 9A (laser power +10 %), "Ē" C4 92 (feed -10 %): written as
// they were, the job ran at Ov:90,100,110.
TEST_F(GrblFirmwareText, AHostileStartScriptRunsTheJobAtFullOverrides)
{
    record.Settings.insert("StartGCode", QString::fromUtf8("M8 ; air on \u011acho \u0112"));
    record.Settings.insert("EndGCode", QStringLiteral("M9 ; air off?!"));
    CutSetting* layer = addLayer(QString::fromUtf8("Cut \u0104 \u00a1"), CutType_Cut, 10.0f, 20.0f);
    addPath(layer, {Point2(1.0f, 1.0f), Point2(3.0f, 1.0f)}, false);
    driver->ApplySettings(&record);
    QByteArray program;
    ASSERT_TRUE(driver->GenerateCuts(cuts, job, program, true));
    EXPECT_TRUE(program.contains("M8 ; air on Echo E\n")) << program.toStdString();
    EXPECT_TRUE(program.contains("M9 ; air off__\n")) << program.toStdString();

    const qsizetype from = firmware.answered().size();
    const qsizetype sentFrom = firmware.sent().size();
    ASSERT_EQ(driver->SendJob(program, 0, true), TransferOk);
    QList<QByteArray> reports;
    ASSERT_TRUE(idleWithOverrides(from, QByteArray(), reports)) << reports.join('\n').toStdString();
    EXPECT_EQ(lastOverrides(reports), "100,100,100") << reports.join('\n').toStdString();
    for (const QByteArray& r : reports)
        EXPECT_FALSE(r.startsWith("<Hold") || r.startsWith("<Door")) << r.toStdString();
    QByteArray sent = firmware.sent().mid(sentFrom);
    sent.replace("?", ""); // the program's own status queries
    for (const char c : sent)
        EXPECT_FALSE(static_cast<unsigned char>(c) >= 0x80 || c == '!' || c == '~' || c == 0x18)
            << "byte 0x" << std::hex << int(static_cast<unsigned char>(c));
}

// "!" is Grbl's feed hold wherever it stands: sent as typed, the macro's own
// move stopped at once and the machine stayed in Hold.
TEST_F(GrblFirmwareText, AMacroThatSaysGoDoesNotHoldTheMachine)
{
    record.Macros = {{QStringLiteral("Go"), QStringLiteral("G1 X5 F100 ; go!")}};
    const qsizetype from = firmware.answered().size();
    sendMacro(MachineSession(), 0);
    QList<QByteArray> reports;
    ASSERT_TRUE(idleWithOverrides(from, "5.000,", reports)) << reports.join('\n').toStdString();
    for (const QByteArray& r : reports)
        EXPECT_FALSE(r.startsWith("<Hold")) << r.toStdString();
    EXPECT_EQ(lastOverrides(reports), "100,100,100");
    EXPECT_TRUE(firmware.sentLines().contains("G1 X5 F100 ; go_"));
}
