#include "CoreGui/laser/gcode/GCodeJobFixture.h"

#include "laser/dsp/Protocol_Ruida.h"
#include "laser/dsp/Protocol_Topwisdom.h"
#include "laser/dsp/Protocol_Trocen.h"
#include "laser/dsp/RuidaModels.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

#include <string>

// The bytes of the three DSP job writers, pinned by their SHA-256 over one job
// that takes most of their branches: a closed square and an open line with
// short and long steps on a two-pass layer with Z per pass, overcut, start and
// end delays; scan rows of varying power at two angles; a dot-mode line with a
// U offset. The other encoding tests check what the bytes mean; these catch any
// byte a change of the writers' code moves, resumed jobs included.
class DspJobBytes : public GCodeJobFixture
{
protected:
    void SetUp() override
    {
        GCodeJobFixture::SetUp();
        job.originMode = JobSettings::AbsoluteCoords;
        job.startZ = 5.0f;
        record.Width = 400.0f;
        record.Height = 300.0f;
        record.Settings.insert(QStringLiteral("EnableZ"), true);
        record.Settings.insert(QStringLiteral("EnableU"), true);
        record.Settings.insert(QStringLiteral("JobStartDelay"), 0.5);
        record.Settings.insert(QStringLiteral("JobEndDelay"), 0.25);

        CutSetting* cut = layer(0, CutType_Cut, 30.0f, 55.0f, 2);
        SubLayer& c = cut->Params();
        c.overcut = 3.0f;
        c.zPerPass = 0.5f;
        c.zOffset = 0.2f;
        c.startDelay = 0.2f;
        c.endDelay = 0.1f;
        c.minPower = 12.0f;
        addPath(cut, {{10, 10}, {30, 10}, {30, 30}, {10, 30}}, true);
        addPath(cut, {{-1, 40}, {-0.998f, 40}, {6.5f, 40}, {20, 41}, {20, 41}, {20.004f, 41.5f}}, false);

        CutSetting* scan = layer(1, CutType_Scan, 200.0f, 40.0f);
        scan->Params().minPower = 5.0f;
        PathShape* rows = addRows(scan, {{{50, 50}, {70, 50}}, {{70, 50.1f}, {50, 50.1f}}, {{50, 50.2f}, {70, 50.2f}}});
        rows->outputFlags |= PathShape::ScanOutput;
        rows->verts.edit()[1].c0x = 0.5f;
        rows->verts.edit()[3].c0x = 0.25f;
        PathShape* across = addRows(scan, {{{80, 50}, {80, 60}}, {{80.1f, 60}, {80.1f, 50}}});
        across->outputFlags |= PathShape::ScanOutput;
        across->scanAngle = 90.0f;
        across->verts.edit()[1].c0x = 0.75f;

        CutSetting* dots = layer(2, CutType_Cut, 20.0f, 70.0f);
        dots->Params().dotMode = true;
        dots->Params().dotTime = 1.5f;
        dots->Params().uOffset = 2.0f;
        addPath(dots, {{100, 100}, {101, 100}, {101, 101}}, false);
    }

    CutSetting* layer(int number, int type, float speed, float power, int passes = 1)
    {
        CutSetting* s = addLayer(QStringLiteral("L%1").arg(number), type, speed, power, passes);
        s->priority = number;
        return s;
    }

    void resumeAt(int path, int pass, int primitive)
    {
        job.resumeEnabled = true;
        job.resumePath = path;
        job.resumePass = pass;
        job.resumePrimitive = primitive;
    }

    template <class Driver>
    std::string digest(Driver& driver, bool toFile)
    {
        driver.ApplySettings(&record);
        QByteArray out;
        EXPECT_TRUE(driver.GenerateCuts(cuts, job, out, toFile));
        return QCryptographicHash::hash(out, QCryptographicHash::Sha256).toHex().toStdString();
    }

    std::string ruida(RuidaModel model, bool toFile = false)
    {
        Protocol_Ruida driver;
        driver.setModelNumber(int(model));
        driver.ApplySettings(&record);
        driver.LoadDeviceSettings();
        return digest(driver, toFile);
    }

    std::string topwisdom(bool toFile = false)
    {
        Protocol_Topwisdom driver;
        return digest(driver, toFile);
    }

    std::string trocen(bool toFile = false)
    {
        Protocol_Trocen driver;
        return digest(driver, toFile);
    }
};

TEST_F(DspJobBytes, RuidaJobsOfEachModelClass)
{
    EXPECT_EQ(ruida(RuidaModel::RDC644XG), "5a363d44a86a206bb086150620222f4ca289b10e5964d3a4fb891ba45b16c34f");
    EXPECT_EQ(ruida(RuidaModel::RDC644XG, true), "cde6ef981578b4f3d11fcf21707f03c2894f0b031640b9e805d8786a3d4eceab");
    EXPECT_EQ(ruida(RuidaModel::RDLC220), "3c0f9d29458c742077fa42c0464986dffe81340bbe6eb35af7aa2d69bb2a48ad");
    EXPECT_EQ(ruida(RuidaModel::RDLC420), "eb3e988beb389bf1f0d1dd849fdbcb6effd993882595e4a45d948ea7f65d2ad0");
    EXPECT_EQ(ruida(RuidaModel::RDC6445G), "ecbe424962cc883d137f723b015b702575228b09075abd47eb8dad332c90c94e");
    EXPECT_EQ(ruida(RuidaModel::RDC6640_YCloud), "fef063c2b1819e11eed9b7286abe755c628b0313c0a87b254e8c3890f911523f");
    record.Settings.insert(QStringLiteral("OptimizeZ"), true);
    EXPECT_EQ(ruida(RuidaModel::RDC644XG), "3aed4c1fe07d9b5e888c755bce3859c3b73d3045fd068b4309a5ea5088497d8d");
}

TEST_F(DspJobBytes, ResumedRuidaJobs)
{
    resumeAt(1, 1, 2);
    EXPECT_EQ(ruida(RuidaModel::RDC644XG), "91ea525f6017f764bea1588b2e07d9b2c908ad5a05dee2b3d5b8e591b9c13628");
    resumeAt(0, 1, 1);
    EXPECT_EQ(ruida(RuidaModel::RDC6445G), "64a407d5faa109b766fe82c83478234d9d460f6c577b76d9e1cb108bb14d7b26");
    resumeAt(-1, -1, -1);
    EXPECT_EQ(ruida(RuidaModel::RDC644XG), "5a363d44a86a206bb086150620222f4ca289b10e5964d3a4fb891ba45b16c34f");
    resumeAt(0, 5, 0);
    EXPECT_EQ(ruida(RuidaModel::RDC644XG), "24a1045618d2e74917527593b5d66752730069611056db023f53aae0c744392d");
    resumeAt(4, 0, 1);
    EXPECT_EQ(ruida(RuidaModel::RDC644XG), "de6779bff605e5d98b18b996ec628a41edc5d28fe81d12803706f85271e36680");
}

TEST_F(DspJobBytes, TopwisdomAndTrocenJobs)
{
    EXPECT_EQ(topwisdom(), "2a240679889ac5e6c7a5db70d1fca58dfb878bbc6eed4e4ac44bbe204e60b190");
    EXPECT_EQ(topwisdom(true), "9a2119a14b1dc685b1b4cbf6117829a04e24f9441e1d6fcb1ca7037537b1cb64");
    EXPECT_EQ(trocen(), "dc38620ae86fe2051b30b83b576d2686057bd11edb02c75aaa9637f6f5fe799b");
    EXPECT_EQ(trocen(true), "c935591e74681038ea9a8dea68728072e7339aa9be2313c674e05cac6c6ba120");
}

TEST_F(DspJobBytes, ResumedTopwisdomAndTrocenJobs)
{
    resumeAt(1, 1, 2);
    EXPECT_EQ(topwisdom(), "4bac5341179f90564c6484589e0f6ee737c4df38a545bb4113f0a03926f11ead");
    EXPECT_EQ(trocen(), "50649bc8cc4075afef8a9cc4073feb303eba04401eb1fcd8f63f4b3e126e56f1");
    resumeAt(0, 5, 0);
    EXPECT_EQ(topwisdom(), "3005ef9b7c3e2d66301726c2acff8d1ed7d3d10c110c4217456a42e3b85f30cf");
    EXPECT_EQ(trocen(), "03bbf41f930af69ff0bda3c04d73ce00f85fb999fab4f913361d64d905e155b8");
    resumeAt(-1, -1, -1);
    EXPECT_EQ(topwisdom(), "2a240679889ac5e6c7a5db70d1fca58dfb878bbc6eed4e4ac44bbe204e60b190");
    EXPECT_EQ(trocen(), "dc38620ae86fe2051b30b83b576d2686057bd11edb02c75aaa9637f6f5fe799b");
}
