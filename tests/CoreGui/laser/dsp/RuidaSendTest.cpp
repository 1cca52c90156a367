#include "CoreGui/laser/dsp/DriverAnswers.h"
#include "CoreGui/laser/dsp/RuidaFixture.h"
#include "CoreGui/laser/gcode/GCodeJobFixture.h"
#include "EventRecorder.h"
#include "RuidaJobDecoder.h"

#include "base/JsonValueHelpers.h"
#include "base/LaserEvent.h"
#include "base/ProgressReporter.h"
#include "document/ProjectDocument.h"
#include "laser/framework/DriverUtilities.h"
#include "laser/framework/TargetFileNameQuestion.h"

#include <QCoreApplication>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

constexpr qint32 kRdc6445g = 0x72100000;
constexpr qint32 kRdc8445s = 0x90100000;
constexpr int kPoints = 1200; // the default job: a little over 6000 bytes

// A connected Ruida on the fake with a document of its own and a job of a
// few thousand bytes from GenerateCuts.
class RuidaSend : public GCodeJobFixture
{
protected:
    void SetUp() override
    {
        GCodeJobFixture::SetUp();
        setCurrentDocument(&document);
        document.AskForSendName = false;
    }
    void TearDown() override
    {
        setCurrentDocument(nullptr);
        GCodeJobFixture::TearDown();
    }

    ConnectedRuida& connect(qint32 hardwareId = 0x65000000)
    {
        controller = std::make_unique<ConnectedRuida>(hardwareId);
        return *controller;
    }

    // A zig-zag of short steps on one layer: relative moves of a few bytes each.
    QByteArray makeJob(Protocol_Ruida& driver, int points = kPoints, bool toFile = false)
    {
        if (cuts.layerCopies.isEmpty()) {
            addLayer(QStringLiteral("Cut"), CutType_Cut, 30.0f, 50.0f);
            QList<Point2> zigzag;
            for (int i = 0; i < points; ++i)
                zigzag << Point2{float(i % 100) * 0.5f + 1.0f, float(i / 100) * 2.0f + float(i % 2) + 1.0f};
            addPath(cuts.layerCopies[0], zigzag, false);
        }
        QByteArray out;
        EXPECT_TRUE(driver.GenerateCuts(cuts, jobSettings(), out, toFile));
        return out;
    }

    JobSettings& jobSettings()
    {
        job.originMode = JobSettings::CurrentPosition;
        return job;
    }

    // The packets of the job's bytes as the fake received them.
    QList<QByteArray> jobPackets() const
    {
        QList<QByteArray> out;
        bool inJob = false;
        for (const QByteArray& c : controller->fake.commands()) {
            inJob = inJob || c.startsWith(hex("D812")) || c.startsWith(hex("E802E701"));
            if (inJob && !c.startsWith(hex("E802E701")))
                out << c;
            if (inJob && c.endsWith(char(0xD7)))
                break;
        }
        return out;
    }

    QList<QByteArray> fileCommands() const { return controller->sentOf({0xE8}); }

    ProjectDocument document;
    std::unique_ptr<ConnectedRuida> controller;
};

QList<FakeRuidaController::StoredFile> files(int count)
{
    QList<FakeRuidaController::StoredFile> out;
    for (int i = 0; i < count; ++i)
        out.append({QByteArray("F") + QByteArray::number(i), 0, 0});
    return out;
}

} // namespace

TEST(RuidaSendPackets, ASendPacksWholeCommandsAndAnUploadAnyRun)
{
    // Commands of 1, 3, 600 and 1200 bytes: opcodes have the top bit set.
    QByteArray stream = hex("D7 80 01 02");
    stream.append(char(0xA0)).append(QByteArray(599, 0x11));
    stream.append(char(0xA1)).append(QByteArray(1199, 0x22));
    stream.append(hex("D7"));
    struct Case {
        qsizetype at;
        int room;
        bool upload;
        qsizetype expected;
    };
    for (const Case& c : {Case{0, 1000, false, 604}, Case{604, 1000, false, 1200}, Case{1804, 1000, false, 1},
                          Case{0, 3, false, 1}, Case{1, 1000, false, 603}, Case{0, 1022, true, 1022},
                          Case{1800, 1022, true, 5}}) {
        EXPECT_EQ(Protocol_Ruida::nextPacketBytes(stream, c.at, c.room, c.upload).size(), c.expected)
            << "from " << c.at << (c.upload ? " upload" : " send");
    }
}

TEST(RuidaSendPackets, AMachineFileIsReadWithItsOwnMagic)
{
    const QByteArray plain = hex("D8 12 F0 D7");
    for (const quint8 magic : {quint8(0x88), quint8(0x11), quint8(0x38)}) {
        QByteArray file;
        const RuidaCodec codec(magic);
        for (const char byte : plain)
            file.append(char(codec.encodeByte(quint8(byte))));
        EXPECT_EQ(Protocol_Ruida::plainJob(file, true), plain) << int(magic);
    }
    EXPECT_EQ(Protocol_Ruida::plainJob(plain, false), plain);
}

TEST_F(RuidaSend, ASentJobGoesInPacketsOfWholeCommandsAndIsCutAsWritten)
{
    ConnectedRuida& c = connect();
    const QByteArray data = makeJob(c.driver);
    ASSERT_GT(data.size(), 5000);
    DriverAnswers answers;
    ASSERT_EQ(c.driver.SendJob(data, false, false), TransferOk);
    const QList<QByteArray> packets = jobPackets();
    ASSERT_GE(packets.size(), 5);
    QByteArray rebuilt;
    for (const QByteArray& p : packets) {
        EXPECT_LE(p.size(), 1000);
        rebuilt += p;
        if (rebuilt.size() < data.size()) { // no command is split: the next packet starts one
            EXPECT_TRUE(quint8(data[rebuilt.size()]) & 0x80) << "packet ends inside a command at " << rebuilt.size();
        }
    }
    EXPECT_EQ(rebuilt, data);
    ASSERT_EQ(c.fake.jobs().size(), 1);
    const RuidaDecodedJob decoded = c.fake.jobs()[0].decoded;
    ASSERT_TRUE(decoded.ok) << decoded.error.toStdString();
    EXPECT_EQ(decoded.cuts().size(), kPoints - 1);
    EXPECT_EQ(decoded.steps.size(), decodeRuidaJob(data).steps.size());
    EXPECT_TRUE(c.messages.all().last().startsWith(QStringLiteral("0: File send successful: ")));
    EXPECT_FLOAT_EQ(c.driver.GetJobProgress(), -1.0f);
}

TEST_F(RuidaSend, AnUploadFillsItsPacketsAndStoresTheJobUnderItsName)
{
    ConnectedRuida& c = connect();
    const QByteArray data = makeJob(c.driver);
    DriverAnswers answers;
    ASSERT_EQ(c.driver.UploadFile(data, QStringLiteral("JOB1"), false), TransferOk);
    const QList<QByteArray> packets = jobPackets();
    ASSERT_GE(packets.size(), 5);
    for (qsizetype i = 0; i + 1 < packets.size(); ++i)
        EXPECT_EQ(packets[i].size(), 1022) << i;
    ASSERT_EQ(c.fake.files().size(), 1);
    EXPECT_EQ(c.fake.files()[0].name, "JOB1");
    EXPECT_EQ(c.fake.storedJob("JOB1"), data);
    EXPECT_EQ(document.sendName, "JOB1");
    EXPECT_TRUE(answers.questions.isEmpty());
    EXPECT_TRUE(c.messages.all().contains(QStringLiteral("0: File upload succeeded")));
}

TEST_F(RuidaSend, TooLittleFreeMemoryIsAQuestionAfterTheFailureSound)
{
    ConnectedRuida& c = connect();
    const QByteArray data = makeJob(c.driver);
    c.fake.setRegister(FakeRuidaController::kFreeMemory, 2048);
    DriverAnswers answers;
    answers.yes = false;
    EXPECT_EQ(c.driver.UploadFile(data, QStringLiteral("JOB1"), false), TransferNothingDone);
    ASSERT_EQ(answers.questions.size(), 1);
    EXPECT_TRUE(answers.questions[0].startsWith(QStringLiteral("Possible low controller memory: Your file is ")))
        << answers.questions[0].toStdString();
    EXPECT_TRUE(answers.questions[0].contains(QStringLiteral("only 2.0 Kb free")));
    EXPECT_TRUE(answers.soundBeforeQuestion[0]);
    EXPECT_TRUE(jobPackets().isEmpty());
    EXPECT_TRUE(fileCommands().isEmpty());
}

TEST_F(RuidaSend, TheFileCountLimitFollowsTheModel)
{
    struct Case {
        qint32 hardwareId;
        int stored;
        const char* refusal; // null: the upload goes on
    };
    for (const Case& t : {Case{kRdc6445g, 99, "Your controller has 99 files stored"},
                          Case{kRdc8445s, 1000, "Your controller has 1000 files stored"},
                          Case{kRdc8445s, 500, nullptr}}) {
        ConnectedRuida& c = connect(t.hardwareId);
        c.fake.setFiles(files(t.stored));
        DriverAnswers answers;
        const int result = c.driver.UploadFile(makeJob(c.driver, 200), QStringLiteral("NEW"), false);
        if (t.refusal) {
            EXPECT_EQ(result, TransferNothingDone) << t.stored;
            ASSERT_EQ(answers.questions.size(), 1);
            EXPECT_TRUE(answers.questions[0].startsWith(QStringLiteral("Too many files: ") + t.refusal));
            EXPECT_TRUE(answers.soundBeforeQuestion[0]);
            EXPECT_EQ(c.fake.files().size(), t.stored);
        } else {
            EXPECT_EQ(result, TransferOk);
            EXPECT_EQ(c.fake.files().size(), t.stored + 1);
        }
    }
}

TEST_F(RuidaSend, AnExistingFileIsDeletedFirstWhenOverwritingIsTheDefaultAndAskedAboutOtherwise)
{
    {
        ConnectedRuida& c = connect();
        c.fake.setFiles(files(3));
        writeJsonBool(c.record.Settings, QLatin1StringView("overwriteFileByDefault"), true);
        DriverAnswers answers;
        ASSERT_EQ(c.driver.UploadFile(makeJob(c.driver, 200), QStringLiteral("F1"), false), TransferOk);
        const QList<QByteArray> commands = fileCommands();
        ASSERT_GE(commands.size(), 2);
        EXPECT_EQ(commands[commands.size() - 2], hex("E800 0002 0002"));
        EXPECT_TRUE(commands.last().startsWith(hex("E802E701") + "F1"));
        EXPECT_TRUE(answers.questions.isEmpty());
        ASSERT_EQ(c.fake.files().size(), 3);
        EXPECT_EQ(c.fake.files().last().name, "F1");
    }
    {
        ConnectedRuida& c = connect();
        c.fake.setFiles(files(3));
        DriverAnswers answers;
        answers.yes = false;
        EXPECT_EQ(c.driver.UploadFile(makeJob(c.driver, 200), QStringLiteral("F1"), false), TransferNothingDone);
        EXPECT_EQ(answers.questions, QStringList{QStringLiteral("Overwrite?: File exists already - overwrite it?")});
        EXPECT_EQ(c.fake.files().size(), 3);
        EXPECT_TRUE(jobPackets().isEmpty());
    }
}

TEST_F(RuidaSend, TheTargetNameComesFromTheProjectFileCutToTheModelsLimit)
{
    struct Case {
        qint32 hardwareId;
        QString fileName;
        QByteArray expected;
    };
    for (const Case& t : {Case{kRdc6445g, QStringLiteral("/tmp/very long name.qvpj2"), "VERY LON"},
                          Case{kRdc8445s, QStringLiteral("/tmp/very long name.qvpj2"), "VERY LONG NAME"},
                          Case{kRdc6445g, QString(), "CORVANEX"},
                          Case{kRdc6445g, QStringLiteral("/tmp/\u00E9t\u00E9.qvpj2"), "_T_"}}) {
        ConnectedRuida& c = connect(t.hardwareId);
        document.fileName = t.fileName;
        document.sendName.clear();
        document.AskForSendName = true;
        DriverAnswers answers;
        ASSERT_EQ(c.driver.UploadFile(makeJob(c.driver, 200), QString(), false), TransferOk) << t.expected.constData();
        EXPECT_EQ(answers.offered, QStringList{QString::fromLatin1(t.expected)});
        ASSERT_EQ(c.fake.files().size(), 1);
        EXPECT_EQ(c.fake.files()[0].name, t.expected);
        EXPECT_EQ(document.sendName, t.expected);
    }
}

TEST_F(RuidaSend, ATypedNameTheControllerWouldMisreadIsRefusedAndNothingIsSent)
{
    ConnectedRuida& c = connect();
    document.AskForSendName = true;
    DriverAnswers answers;
    answers.typed = QStringLiteral("CAF\u00C9");
    EXPECT_EQ(c.driver.UploadFile(makeJob(c.driver, 200), QStringLiteral("JOB"), false), TransferNothingDone);
    EXPECT_TRUE(fileCommands().isEmpty());
    EXPECT_TRUE(jobPackets().isEmpty());
    EXPECT_TRUE(c.fake.files().isEmpty());
    ASSERT_FALSE(c.messages.all().isEmpty());
    EXPECT_TRUE(c.messages.all().last().contains(QStringLiteral("CAF\u00C9")));
    // The by-name operations refuse it too, before sending anything.
    c.fake.clearRecord();
    EXPECT_FALSE(c.driver.RunFileByName(QStringLiteral("CAF\u00C9")));
    EXPECT_TRUE(c.fake.commands().isEmpty());
}

TEST_F(RuidaSend, RunAfterUploadRunsTheStoredFileByItsIndex)
{
    ConnectedRuida& c = connect();
    c.fake.setFiles(files(2));
    DriverAnswers answers;
    ASSERT_EQ(c.driver.UploadFile(makeJob(c.driver, 200), QStringLiteral("NEW"), true), TransferOk);
    ASSERT_EQ(c.fake.files().size(), 3);
    EXPECT_EQ(fileCommands().last(), hex("E803 0003"));
    EXPECT_EQ(c.fake.files()[2].runs, 1);
}

TEST_F(RuidaSend, ALinkLostMidTransferFailsWithTheAbortAndNothingReportedAsDone)
{
    ConnectedRuida& c = connect();
    const QByteArray data = makeJob(c.driver);
    writeJsonInt(c.record.Settings, QLatin1StringView("NetworkTimeout"), 500); // the acknowledgement wait
    c.driver.LoadDeviceSettings();
    DriverAnswers answers;
    c.fake.loseLinkInJobAfter(3); // the name packet and two of the job's
    EXPECT_EQ(c.driver.UploadFile(data, QStringLiteral("LOST"), false), TransferFailed);
    EXPECT_TRUE(c.messages.all().contains(QStringLiteral("0: File send failed")));
    EXPECT_FALSE(c.messages.all().contains(QStringLiteral("0: File upload succeeded")));
    EXPECT_EQ(c.fake.commands().last(), hex("E700D7"));
    EXPECT_EQ(c.fake.abortedJobs(), 1);
    EXPECT_TRUE(c.fake.files().isEmpty());
    EXPECT_FLOAT_EQ(c.driver.GetJobProgress(), -1.0f);
    EXPECT_FALSE(c.driver.IsReady()) << "the panel no longer says Ready";
    QCoreApplication::processEvents();
    EXPECT_TRUE(answers.recorder.codes().contains(LE_DeviceSound));
    // The controller answers again: the next probe finds it ready.
    c.fake.setSilent(false);
    EXPECT_EQ(c.driver.UploadFile(data, QStringLiteral("BACK"), false), TransferOk);
    EXPECT_TRUE(c.driver.IsReady());
}

TEST_F(RuidaSend, ARunningJobIsNotDisturbed)
{
    ConnectedRuida& c = connect();
    c.fake.setRegister(FakeRuidaController::kStatus, FakeRuidaController::kRunning);
    EXPECT_EQ(c.driver.SendJob(makeJob(c.driver), false, false), TransferFailed);
    EXPECT_TRUE(jobPackets().isEmpty());
    EXPECT_TRUE(c.fake.jobs().isEmpty());
}

TEST_F(RuidaSend, TheProgressClimbsDuringTheTransferAndIsNoneAfterIt)
{
    ConnectedRuida& c = connect();
    const QByteArray data = makeJob(c.driver, 10000);
    // A reporter that samples the driver's own progress whenever the dialog is moved.
    struct Sampler : ProgressReporter {
        Sampler(Protocol& d, QList<float>& s, QStringList& l) : driver(d), samples(s), labels(l) {}
        void setRange(int, int) override {}
        void report(int v) override
        {
            last = v;
            samples << driver.GetJobProgress();
        }
        int value() const override { return last; }
        void setLabel(const QString& text) override { labels << text; }
        bool cancelled() const override { return false; }
        Protocol& driver;
        QList<float>& samples;
        QStringList& labels;
        int last = 0;
    };
    QList<float> samples;
    QStringList labels;
    QList<ProgressRequest> requests;
    setProgressFactory([&](const ProgressRequest& request) {
        requests << request;
        return std::make_unique<Sampler>(c.driver, samples, labels);
    });
    const int result = c.driver.SendJob(data, false, false);
    setProgressFactory({});
    ASSERT_EQ(result, TransferOk);
    ASSERT_FALSE(requests.isEmpty());
    EXPECT_TRUE(requests.last().label.startsWith(QStringLiteral("Sending ")));
    EXPECT_FALSE(requests.last().cancellable);
    ASSERT_GE(samples.size(), 2);
    EXPECT_GT(samples.first(), 0.0f);
    EXPECT_LT(samples.last(), 1.0f);
    EXPECT_TRUE(std::is_sorted(samples.begin(), samples.end()));
    EXPECT_FLOAT_EQ(c.driver.GetJobProgress(), -1.0f);
}

TEST_F(RuidaSend, AMachineFileMadeForAnotherMagicArrivesAsThePlainJob)
{
    Protocol_Ruida offline; // never connected: it scrambles with 0x88
    const QByteArray file = makeJob(offline, 300, true);
    const QByteArray plain = makeJob(offline, 300, false);
    RuidaOverUdp c(0x11);
    c.fake.setTextRegister(FakeRuidaController::kFirmwareText, "FW 1.0");
    ASSERT_TRUE(c.driver.Connect());
    ASSERT_EQ(c.driver.currentMagic(), 0x11);
    DriverAnswers answers;
    ASSERT_EQ(c.driver.SendJob(file, true, false), TransferOk);
    ASSERT_EQ(c.fake.jobs().size(), 1);
    EXPECT_EQ(c.fake.jobs()[0].bytes, plain);
    EXPECT_TRUE(c.fake.jobs()[0].decoded.ok);
}
