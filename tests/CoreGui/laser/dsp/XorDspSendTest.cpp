#include "CoreGui/laser/dsp/DriverAnswers.h"
#include "CoreGui/laser/dsp/XorDspFixture.h"

#include "document/ProjectDocument.h"
#include "laser/dsp/DspValueEncoding.h"

#include <gtest/gtest.h>

namespace {

using Personality = FakeXorDspController::Personality;

// A Trocen job as the controller reads it: D8 12 D8 00 D4 01, operand-like
// bytes, and the end D0.
QByteArray trocenJob(int size)
{
    QByteArray job = plainBytes("d812d800d401");
    for (int i = 0; job.size() < size - 1; ++i)
        job.append(char(i % 0x70));
    return job.append(char(0xD0));
}

// A TopWisdom job: the length record (the size less 20), the signature, and
// operand-like bytes.
QByteArray topwisdomJob(int size)
{
    QByteArray job("\xE2", 1);
    appendPacked32(job, size - 20);
    job.append(plainBytes("e201")).append("Corvanex").append('\0').append(plainBytes("c50000"));
    for (int i = 0; job.size() < size; ++i)
        job.append(char(i % 0x70));
    return job;
}

// The driver on the fake over loopback UDP with a document of its own.
template <class Driver>
struct XorDspSend : XorDspOverUdp<Driver> {
    explicit XorDspSend(Personality personality, const QString& fileName = {}) : XorDspOverUdp<Driver>(personality)
    {
        document.fileName = fileName;
        document.AskForSendName = false;
        setCurrentDocument(&document);
    }
    ~XorDspSend() { setCurrentDocument(nullptr); }

    ProjectDocument document;
    DriverAnswers answers;
};

using TrocenSend = XorDspSend<Protocol_Trocen>;
using TopwisdomSend = XorDspSend<Protocol_Topwisdom>;

} // namespace

TEST(XorDspSend, TrocenNumbersItsDatagramsAndStartsTheJobItNamedCorvane)
{
    TrocenSend run(Personality::Trocen);
    const QByteArray job = trocenJob(3000);
    ASSERT_EQ(run.driver.SendJob(job, 0, false), TransferOk);
    const QList<FakeXorDspController::ReceivedJob> jobs = run.fake.jobs();
    ASSERT_EQ(jobs.size(), 1);
    EXPECT_EQ(jobs[0].name, "CORVANE");
    EXPECT_EQ(jobs[0].bytes, job);
    EXPECT_TRUE(jobs[0].complete && jobs[0].started);

    // Status, name, three data packets of at most 1024 bytes, the start.
    const QList<QByteArray> sent = run.sentWith(0x7D);
    ASSERT_EQ(sent.size(), 6);
    EXPECT_TRUE(sent[1].startsWith(plainBytes("00000001e702e801") + "CORVANE" + '\0'));
    for (int n = 1; n <= 3; ++n) {
        EXPECT_EQ(sent[1 + n].left(4).toHex(), QByteArray("0000000") + char('0' + n)) << "sequence number";
        EXPECT_LE(sent[1 + n].size(), 4 + 1024);
    }
    EXPECT_EQ(sent[5].toHex(), "00000001d843");
    EXPECT_TRUE(run.messages.all().last().startsWith(QStringLiteral("0: File send successful: 2 Kb @ ")));
    EXPECT_FLOAT_EQ(run.driver.GetJobProgress(), -1.0f);
}

TEST(XorDspSend, UploadsAreStoredUnderTheProjectNameMadeSafeAndRemembered)
{
    struct Case {
        Personality personality;
        QString fileName;
        QByteArray stored;
    };
    const Case cases[] = {
        {Personality::Trocen, QStringLiteral("/tmp/very long name.qvpj2"), "VERY LONG NA"},
        {Personality::Trocen, QString(), "CORVANEX"},
        {Personality::Trocen, QStringLiteral("/tmp/\u00e9t\u00e9.qvpj2"), "_T_"},
        {Personality::Topwisdom, QStringLiteral("/tmp/very long name.qvpj2"), "VERY LON"},
        {Personality::Topwisdom, QString(), "CORVANEX"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        std::unique_ptr<TrocenSend> trocen;
        std::unique_ptr<TopwisdomSend> topwisdom;
        Protocol* driver = nullptr;
        FakeXorDspController* fake = nullptr;
        ProjectDocument* document = nullptr;
        if (c.personality == Personality::Trocen) {
            trocen = std::make_unique<TrocenSend>(c.personality, c.fileName);
            driver = &trocen->driver, fake = &trocen->fake, document = &trocen->document;
        } else {
            topwisdom = std::make_unique<TopwisdomSend>(c.personality, c.fileName);
            driver = &topwisdom->driver, fake = &topwisdom->fake, document = &topwisdom->document;
        }
        const QByteArray job = c.personality == Personality::Trocen ? trocenJob(1500) : topwisdomJob(1500);
        ASSERT_EQ(driver->UploadFile(job, QString(), false), TransferOk);
        EXPECT_EQ(document->sendName, c.stored) << "the name used is the document's";
        const QList<FakeXorDspController::StoredFile> files = fake->files();
        ASSERT_EQ(files.size(), 1);
        EXPECT_EQ(files[0].name, c.stored);
        ASSERT_EQ(fake->jobs().size(), 1);
        EXPECT_FALSE(fake->jobs()[0].started) << "an upload is not run";
    }
}

// The name goes into controller commands: bytes of 0x80 or more would start
// new commands there.
TEST(XorDspSend, ATypedNameWithOtherCharactersIsRefusedAndNothingIsSent)
{
    TrocenSend trocen(Personality::Trocen, QStringLiteral("/tmp/job.qvpj2"));
    trocen.document.AskForSendName = true;
    trocen.answers.typed = QStringLiteral("CAF\u00c9");
    EXPECT_EQ(trocen.driver.UploadFile(trocenJob(500), QString(), false), TransferNothingDone);
    EXPECT_EQ(trocen.answers.offered, QStringList{QStringLiteral("JOB")});
    EXPECT_TRUE(trocen.fake.jobs().isEmpty());
    EXPECT_TRUE(trocen.document.sendName.isEmpty());

    TopwisdomSend topwisdom(Personality::Topwisdom, QStringLiteral("/tmp/job.qvpj2"));
    topwisdom.document.AskForSendName = true;
    topwisdom.answers.typed = QStringLiteral("CAF\u00c9");
    EXPECT_EQ(topwisdom.driver.SendJob(topwisdomJob(500), 0, false), TransferNothingDone);
    EXPECT_TRUE(topwisdom.fake.packets().isEmpty());
}

TEST(XorDspSend, TopwisdomWritesTheNameIntoTheJobHeaderAndStartsTheJob)
{
    TopwisdomSend run(Personality::Topwisdom, QStringLiteral("/tmp/cut me.qvpj2"));
    const QByteArray job = topwisdomJob(2500);
    ASSERT_EQ(run.driver.SendJob(job, 0, false), TransferOk);
    ASSERT_EQ(run.fake.jobs().size(), 1);
    const FakeXorDspController::ReceivedJob received = run.fake.jobs()[0];
    EXPECT_EQ(received.bytes.mid(8, 9), QByteArray("CUT ME\0\0\0", 9)) << "zero-padded over the signature";
    EXPECT_EQ(received.bytes.mid(17), job.mid(17));
    EXPECT_TRUE(received.started);
    const QList<QByteArray> sent = run.sentWith(0x63);
    ASSERT_EQ(sent.size(), 4) << "three packets of up to 998 job bytes, then the start";
    EXPECT_EQ(sent[0].size(), 1000);
    EXPECT_EQ(sent[3].toHex(), "0000e104d100");
}

TEST(XorDspSend, AnUnacknowledgedPacketEndsTheTransferWithAFailure)
{
    TrocenSend trocen(Personality::Trocen);
    trocen.fake.setAnswerLimit(3); // the status, the name and the first data packet
    EXPECT_EQ(trocen.driver.SendJob(trocenJob(3000), 0, false), TransferFailed);
    EXPECT_TRUE(trocen.messages.all().contains(QStringLiteral("0: File send failed")));
    EXPECT_FLOAT_EQ(trocen.driver.GetJobProgress(), -1.0f);
    EXPECT_EQ(trocen.fake.packets().size(), 5) << "a second attempt under the long wait, then nothing more";

    TopwisdomSend topwisdom(Personality::Topwisdom);
    topwisdom.fake.setAnswerLimit(1); // the data, not the start
    EXPECT_EQ(topwisdom.driver.SendJob(topwisdomJob(500), 0, false), TransferFailed);
    EXPECT_FLOAT_EQ(topwisdom.driver.GetJobProgress(), -1.0f);
    ASSERT_EQ(topwisdom.fake.jobs().size(), 1);
    EXPECT_TRUE(topwisdom.fake.jobs()[0].complete);
}

TEST(XorDspSend, TrocenSendsNothingWhileTheControllerRunsAJob)
{
    TrocenSend run(Personality::Trocen);
    run.fake.setRegister(FakeXorDspController::kStatus, 1);
    run.fake.setRegister(FakeXorDspController::kJobStatus, -1);
    EXPECT_EQ(run.driver.UploadFile(trocenJob(500), QStringLiteral("JOB"), false), TransferFailed);
    EXPECT_EQ(run.fake.packets().size(), 1) << "the status query only";
    EXPECT_TRUE(run.fake.jobs().isEmpty());
}

// A machine file is masked with the key of the controller it was made for;
// its first byte, a D8 plain, tells which.
TEST(XorDspSend, ATrocenMachineFileIsUnmaskedWithItsOwnKey)
{
    TrocenSend run(Personality::Trocen);
    const QByteArray job = trocenJob(800);
    for (const quint8 fileKey : {quint8(0x7A), quint8(0x7D)}) {
        QByteArray file = job;
        for (char& byte : file)
            byte = char(quint8(byte) ^ fileKey);
        ASSERT_EQ(run.driver.SendJob(file, 1, false), TransferOk) << int(fileKey);
        EXPECT_EQ(run.fake.jobs().last().bytes, job) << "made with key " << int(fileKey);
    }
}
