// Every writer and sender of user text to a Grbl-family controller, fed the
// bytes Grbl 1.1 acts on wherever they stand: in a comment they are replaced,
// outside one the text is refused with a message, and in neither case does
// one reach the controller. The job writers write into a buffer, the console
// and the macros hand their lines to a driver that records them.
#include "console/ConsoleLineEdit.h"
#include "console/ConsoleWidget.h"
#include "context/MachineSession.h"
#include "macros/MacroSend.h"

#include "CoreGui/laser/gcode/GCodeJobFixture.h"
#include "GrblHostileText.h"

#include "laser/framework/ProtocolMessageQueue.h"
#include "laser/gcode/ControllerTextRule.h"
#include "laser/gcode/Protocol_GCode_Custom.h"
#include "laser/gcode/Protocol_GRBL.h"
#include "laser/gcode/Protocol_Smoothie.h"

#include <QJsonObject>
#include <QTest>

#include <functional>

namespace {

// A connected, idle GRBL as the console and the macros see it, which
// records what they hand over instead of sending it.
class RecordingGrbl : public Protocol_GRBL
{
public:
    bool IsConnected() override { return true; }
    bool IsBusy() override { return false; }
    bool SendCommand(const QByteArray& text, bool) override
    {
        handed << text;
        return true;
    }
    int SendJob(const QByteArray& data, int, bool) override
    {
        handed << data;
        return TransferOk;
    }
    QList<QByteArray> handed;
};

std::string hex(const QByteArray& bytes) { return bytes.toHex(' ').toStdString(); }

class UserTextWriters : public GCodeJobFixture
{
protected:
    void SetUp() override
    {
        GCodeJobFixture::SetUp();
        CutSetting* layer = addLayer(QStringLiteral("C00"), CutType_Cut, 10.0f, 20.0f);
        addPath(layer, {Point2(1.0f, 1.0f), Point2(3.0f, 1.0f)}, false);
        record.Settings.insert("EnableUserFinish", false);
    }

public:
    // What a writer or sender made of one text: the bytes that would go, or
    // the refusal that was shown.
    struct Outcome {
        QByteArray bytes;
        QString refusal;
    };

    Outcome jobWith(Protocol_GCode& driver, const std::function<void()>& prepare)
    {
        ProtocolMessageQueue messages;
        driver.setMsgCallback(&messages);
        const QJsonObject settings = record.Settings;
        prepare();
        driver.ApplySettings(&record);
        Outcome outcome;
        if (!driver.GenerateCuts(cuts, job, outcome.bytes, true)) {
            outcome.bytes.clear();
            while (const auto message = messages.takeNext())
                if (message->level >= MsgError)
                    outcome.refusal += message->text;
        }
        driver.setMsgCallback(nullptr);
        record.Settings = settings; // each case starts from the same record
        return outcome;
    }

    Outcome startScript(const QString& text)
    {
        Protocol_GRBL driver;
        return jobWith(driver, [&] { record.Settings.insert("StartGCode", text); });
    }
    Outcome endScript(const QString& text)
    {
        Protocol_GRBL driver;
        return jobWith(driver, [&] { record.Settings.insert("EndGCode", text); });
    }
    Outcome customBlock(const QString& text)
    {
        Protocol_GCode_Custom driver;
        return jobWith(driver, [&] {
            record.Settings.insert("GCodeFlavor", QStringLiteral("grbl"));
            record.Settings.insert("GCodeBlocks", QJsonObject{{"start_user", text}});
        });
    }
    Outcome console(const QString& text)
    {
        RecordingGrbl driver;
        setCurrentProtocol(&driver);
        MachineSession machine;
        ConsoleWidget widget(machine);
        QString shown;
        widget.setEcho([&](int level, const QString& line) {
            if (level >= MsgError)
                shown += line;
        });
        widget.entry()->setText(text);
        QTest::keyClick(widget.entry(), Qt::Key_Return);
        setCurrentProtocol(nullptr);
        return {driver.handed.join(), shown};
    }
    Outcome macro(const QString& text)
    {
        RecordingGrbl driver;
        ProtocolMessageQueue messages;
        driver.setMsgCallback(&messages);
        record.Macros = {{QStringLiteral("M"), text}};
        setCurrentProtocol(&driver);
        appStartupRecord().device = &record;
        sendMacro(MachineSession(), 0);
        setCurrentProtocol(nullptr);
        appStartupRecord().device = nullptr;
        Outcome outcome{driver.handed.join(), {}};
        while (const auto message = messages.takeNext())
            outcome.refusal += message->text;
        return outcome;
    }
};

} // namespace

namespace {

struct Writer {
    const char* name;
    std::function<UserTextWriters::Outcome(UserTextWriters&, const QString&)> write;
};

const Writer writers[] = {
    {"start script", &UserTextWriters::startScript}, {"end script", &UserTextWriters::endScript},
    {"custom block", &UserTextWriters::customBlock}, {"console", &UserTextWriters::console},
    {"macro", &UserTextWriters::macro},
};

} // namespace

TEST_F(UserTextWriters, EveryWriterAndSenderKeepsOutTheBytesGrblActsOn)
{
    const ControllerTextRule grbl(RealtimeFamily::Grbl);
    for (const auto& writer : writers) {
        for (const QString& c : grblHostileCharacters()) {
            SCOPED_TRACE(std::string(writer.name) + ", U+" + QString::number(c.at(0).unicode(), 16).toStdString());
            const Outcome commented = writer.write(*this, QStringLiteral("M8 ; air ") + c + QStringLiteral(" on"));
            EXPECT_TRUE(commented.refusal.isEmpty()) << commented.refusal.toStdString();
            EXPECT_TRUE(commented.bytes.contains("M8 ; air ")) << hex(commented.bytes);
            for (const char byte : commented.bytes)
                ASSERT_FALSE(grbl.actsOn(static_cast<unsigned char>(byte))) << hex(commented.bytes);

            const Outcome bare = writer.write(*this, QStringLiteral("M8\nG0 X1") + c);
            EXPECT_TRUE(bare.bytes.isEmpty()) << "nothing of a refused text goes: " << hex(bare.bytes);
            EXPECT_THAT(bare.refusal.toStdString(), ::testing::HasSubstr("Line 2")) << bare.refusal.toStdString();
        }
    }
}

// A lookalike of ")" in a comment would reach Grbl as ")" and end the comment
// there, the rest of the line running as code: every writer and sender
// refuses the text, names the character, and nothing of it goes.
TEST_F(UserTextWriters, EveryWriterAndSenderRefusesALookalikeCloserInAComment)
{
    for (const auto& writer : writers) {
        for (const QString& c : grblLookalikeCloseParentheses()) {
            SCOPED_TRACE(std::string(writer.name) + ", U+" + QString::number(c.at(0).unicode(), 16).toStdString());
            const Outcome refused = writer.write(*this, QStringLiteral("M8\n(air on") + c + QStringLiteral(" M3 S1000"));
            EXPECT_TRUE(refused.bytes.isEmpty()) << "nothing of a refused text goes: " << hex(refused.bytes);
            EXPECT_THAT(refused.refusal.toStdString(), ::testing::HasSubstr("Line 2"));
            EXPECT_THAT(refused.refusal.toStdString(), ::testing::HasSubstr("would end the comment there"));
        }
    }
}

// Layer names go into the job's comments, and each family's writer keeps out
// what its controller acts on: Smoothieware takes "?", "!", "~" and 0x18
// wherever they stand, Grbl those and every byte from 0x80.
TEST_F(UserTextWriters, LayerNamesKeepOutWhatTheWritersControllerActsOn)
{
    cuts.layerCopies.first()->name = grblHostileCharacters().join(QString());
    Protocol_GRBL grblDriver;
    const Outcome grblJob = jobWith(grblDriver, [] {});
    const ControllerTextRule grbl(RealtimeFamily::Grbl);
    ASSERT_FALSE(grblJob.bytes.isEmpty()) << grblJob.refusal.toStdString();
    for (const char byte : grblJob.bytes)
        ASSERT_FALSE(grbl.actsOn(static_cast<unsigned char>(byte))) << hex(grblJob.bytes);

    Protocol_Smoothie smoothieDriver;
    const Outcome smoothieJob = jobWith(smoothieDriver, [] {});
    ASSERT_FALSE(smoothieJob.bytes.isEmpty()) << smoothieJob.refusal.toStdString();
    for (const char byte : smoothieJob.bytes)
        ASSERT_FALSE(byte == '?' || byte == '!' || byte == '~' || byte == 0x18) << hex(smoothieJob.bytes);
    EXPECT_TRUE(smoothieJob.bytes.contains("; Layer  ___\xc4\x9a")) << hex(smoothieJob.bytes);
}
