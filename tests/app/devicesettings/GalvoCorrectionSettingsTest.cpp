#include "GalvoDeviceSettingsFixture.h"

#include "CoreGui/laser/galvo/CorFileFixture.h"
#include "NextModalDialog.h"
#include "TestFiles.h"
#include "app/messages/MessageBoxDriver.h"

#include "galvo/CalibrateGalvoFieldDialog.h"
#include "machinesettings/CalibrateSingleAxisDialog.h"
#include "widgets/FileDialog.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

// The correction file box, its load and clear buttons, the galvo geometry
// they lock, and the two calibration dialogs.
class GalvoCorrectionSettingsTest : public GalvoDeviceSettingsFixture
{
protected:
    void TearDown() override
    {
        setFileDialogRunner({});
        GalvoDeviceSettingsFixture::TearDown();
    }

    QString write(const char* name, const CorFileBytes& bytes)
    {
        const QString path = folder.filePath(QLatin1StringView(name));
        EXPECT_TRUE(bytes.writeTo(path));
        return path;
    }
    void answerFileDialog(const QString& path)
    {
        setFileDialogRunner([path](const FileDialogRequest& request) -> std::optional<FileDialogAnswer> {
            EXPECT_EQ(request.filters, QStringList{u"Correction File (*.cor)"_s});
            return FileDialogAnswer{{path}, 0};
        });
    }
    double value(const char* name) const { return child<QDoubleSpinBox>(name)->value(); }
    bool enabled(const char* name) const { return child(name)->isEnabled(); }

    QTemporaryDir folder;
};

TEST_F(GalvoCorrectionSettingsTest, AStoredFileInEffectSetsTheScalesUnlessOverridden)
{
    const QString jcz2 = write("lens2.cor", jczCor2(1000.0));
    UserDevice& record = makeDevice(u"JCZFiber"_s);
    record.Settings.insert("CorrectionFile"_L1, jcz2);
    record.Settings.insert("Galvo_1_Scale"_L1, 0.5);
    open();
    EXPECT_TRUE(dialog->correctionInEffect());
    EXPECT_DOUBLE_EQ(value("sbG1_Scale"), 100.0);
    EXPECT_FALSE(enabled("sbPageWidth"));
    EXPECT_FALSE(enabled("sbG1_Bulge"));
    EXPECT_TRUE(enabled("sbG1_Scale"));
    accept();
    EXPECT_EQ(record.Settings.value("CorScaleOverride"_L1), QJsonValue(false));
    EXPECT_EQ(record.Settings.value("Galvo_1_Scale"_L1), QJsonValue(1.0));

    open();
    child<QDoubleSpinBox>("sbG2_Scale")->setValue(99.0);
    accept();
    EXPECT_EQ(record.Settings.value("CorScaleOverride"_L1), QJsonValue(true));
    record.Settings.insert("Galvo_1_Scale"_L1, 0.5);
    open();
    EXPECT_DOUBLE_EQ(value("sbG1_Scale"), 50.0);
    EXPECT_NEAR(value("sbG2_Scale"), 99.0, 1e-4);
}

TEST_F(GalvoCorrectionSettingsTest, TheThreeHeaderFormsCountForTheirOwnKindOnly)
{
    struct Case {
        const char* kind;
        CorFileBytes file;
        bool inEffect;
    };
    const Case cases[] = {
        {"JCZFiber", lmc1Cor(1), true},
        {"JCZFiber", lmc1Cor(0), false},
        {"JCZFiber", jczCor2(1000.0), true},
        {"JCZFiber", ez3Cor(1000.0), false},
        {"EZCad 3", ez3Cor(1000.0), true},
        {"EZCad 3", jczCor2(1000.0), false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        UserDevice& record = makeDevice(QString::fromLatin1(c.kind));
        record.Settings.insert("CorrectionFile"_L1, write(QByteArray::number(++n).append(".cor").constData(), c.file));
        open();
        EXPECT_EQ(dialog->correctionInEffect(), c.inEffect);
        EXPECT_FALSE(enabled("sbPageWidth"));
        dialog.reset();
    }
}

TEST_F(GalvoCorrectionSettingsTest, AKqwPathLocksTheGeometryWithoutOpeningTheFile)
{
    UserDevice& record = makeDevice(u"KQWFiber"_s);
    record.Settings.insert("CorrectionFile"_L1, folder.filePath(u"absent.cor"_s));
    open();
    EXPECT_TRUE(dialog->correctionInEffect());
    for (const char* name : {"sbG1_Scale", "sbG2_Scale", "pbCalibrateG1", "pbCalibrateG2", "sbPageWidth",
                             "sbG1_Bulge", "sbG2_Skew", "sbG2_Trapezoid", "lblG1_Scale"})
        EXPECT_FALSE(enabled(name)) << name;
}

TEST_F(GalvoCorrectionSettingsTest, LoadingAFileWithoutCorrectionCopiesItsShapeFactors)
{
    CorFileBytes off = lmc1Cor(0);
    off.float64(40, 0.9).float64(48, 0.95).float64(56, 1.05).float64(64, 1.1).float64(72, 0.99).float64(80, 1.01);
    const QString path = write("off.cor", off);
    makeDevice(u"JCZFiber"_s);
    open();
    answerFileDialog(path);
    child<QPushButton>("pbLoadCorFile")->click();
    EXPECT_EQ(child<QLineEdit>("leCorFilePath")->text(), path);
    EXPECT_DOUBLE_EQ(value("sbG1_Bulge"), 0.9);
    EXPECT_DOUBLE_EQ(value("sbG2_Bulge"), 0.95);
    EXPECT_DOUBLE_EQ(value("sbG1_Skew"), 1.05);
    EXPECT_DOUBLE_EQ(value("sbG2_Skew"), 1.1);
    EXPECT_DOUBLE_EQ(value("sbG1_Trapezoid"), 0.99);
    EXPECT_DOUBLE_EQ(value("sbG2_Trapezoid"), 1.01);
    EXPECT_FALSE(enabled("sbG1_Bulge"));
    EXPECT_TRUE(enabled("sbPageWidth"));
    EXPECT_FALSE(dialog->correctionInEffect());
}

TEST_F(GalvoCorrectionSettingsTest, AnInvalidFileChangesNothingAndAClearedPathIsRemoved)
{
    const QString bad = write("bad.cor", CorFileBytes(64).ascii(0, "NOT_A_COR"));
    UserDevice& record = makeDevice(u"JCZFiber"_s);
    const QString good = write("good.cor", jczCor2(1000.0));
    record.Settings.insert("CorrectionFile"_L1, good);
    open();
    answerFileDialog(bad);
    {
        MessageBoxDriver boxes({MessageBoxDriver::key(Qt::Key_Return)});
        child<QPushButton>("pbLoadCorFile")->click();
        EXPECT_EQ(boxes.seen().size(), 1) << "the refusal is said";
    }
    EXPECT_EQ(child<QLineEdit>("leCorFilePath")->text(), good);
    EXPECT_TRUE(dialog->correctionInEffect());
    child<QPushButton>("pbClearCorFile")->click();
    EXPECT_TRUE(child<QLineEdit>("leCorFilePath")->text().isEmpty());
    EXPECT_TRUE(enabled("sbG1_Bulge"));
    accept();
    EXPECT_FALSE(record.Settings.contains("CorrectionFile"_L1));
}

// Each kind checks a file when it is taken and says in the window which file
// it refused and why; what the form held stays (a Kqw marker's geometry too).
TEST_F(GalvoCorrectionSettingsTest, AFileThatIsNoCorrectionFileIsRefusedNamingItAndWhy)
{
    const QString junk = write("junk.cor", CorFileBytes(64).ascii(0, "junk"));
    struct Case {
        const char* kind;
        const char* why;
    };
    for (const Case& c : {Case{"JCZFiber", "it starts with none of the headers of a JCZ correction file"},
                          Case{"EZCad 3", "it lacks the header of an EZCad 3 correction file (JCZ_COR_3_1)"},
                          Case{"KQWFiber", "it is neither a KQW lens file (KQWCLDT) nor its text form"}}) {
        SCOPED_TRACE(c.kind);
        makeDevice(QString::fromLatin1(c.kind));
        open();
        answerFileDialog(junk);
        {
            MessageBoxDriver boxes({MessageBoxDriver::key(Qt::Key_Return)});
            child<QPushButton>("pbLoadCorFile")->click();
            ASSERT_EQ(boxes.seen().size(), 1);
            EXPECT_EQ(boxes.seen().first().title, u"Load Correction File"_s);
            EXPECT_TRUE(boxes.seen().first().text.startsWith(u"The correction file "_s + junk + u" was not loaded: "_s))
                << boxes.seen().first().text.toStdString();
            EXPECT_TRUE(boxes.seen().first().text.contains(QLatin1StringView(c.why))) << boxes.seen().first().text.toStdString();
        }
        EXPECT_TRUE(child<QLineEdit>("leCorFilePath")->text().isEmpty());
        for (const char* name : {"sbG1_Scale", "sbPageWidth", "sbG1_Bulge"})
            EXPECT_TRUE(enabled(name)) << name;
        dialog.reset();
    }
}

// The Kqw card's two forms of its lens file are taken as they are.
TEST_F(GalvoCorrectionSettingsTest, AKqwLensFileInEitherFormIsTaken)
{
    const QString binary = write("lens.ucf", CorFileBytes(64).ascii(0, "KQWCLDT"));
    const QString text = folder.filePath(u"lens.txt"_s);
    writeTestFile(text, "[CalCoefs]\nValSize=100\n[Cal3]\nP0=0,0,0,0\n");
    for (const QString& path : {binary, text}) {
        SCOPED_TRACE(path.toStdString());
        makeDevice(u"KQWFiber"_s);
        open();
        answerFileDialog(path);
        child<QPushButton>("pbLoadCorFile")->click();
        EXPECT_EQ(child<QLineEdit>("leCorFilePath")->text(), path);
        EXPECT_FALSE(enabled("sbG1_Scale"));
        dialog.reset();
    }
}

TEST_F(GalvoCorrectionSettingsTest, FieldCalibrationKeepsTheMarkedSize)
{
    UserDevice& record = makeDevice(u"JCZFiber"_s);
    record.Settings.insert("Galvo_1_Scale"_L1, 0.8);
    open();
    double maximum = 0.0;
    onNextModalDialog<CalibrateGalvoFieldDialog>([&](CalibrateGalvoFieldDialog& calibrate) {
        maximum = calibrate.maximumFieldSize;
        calibrate.findChild<QDoubleSpinBox*>(u"sbNewField"_s)->setValue(100.0);
        calibrate.accept();
    });
    child<QPushButton>("pbCalibrateField")->click();
    EXPECT_NEAR(maximum, 110.0, 1e-3);
    EXPECT_NEAR(value("sbPageWidth"), 100.0, 1e-3);
    EXPECT_NEAR(value("sbPageHeight"), 100.0, 1e-3);
    EXPECT_NEAR(value("sbG1_Scale"), 72.73, 0.01);
    EXPECT_NEAR(value("sbG2_Scale"), 90.91, 0.01);
}

TEST_F(GalvoCorrectionSettingsTest, GalvoCalibrationScalesByRequestedOverMeasured)
{
    makeDevice(u"JCZFiber"_s);
    open();
    QString heading;
    onNextModalDialog<CalibrateSingleAxisDialog>([&](CalibrateSingleAxisDialog& calibrate) {
        heading = calibrate.findChild<QLabel*>(u"lblTitle"_s)->text();
        calibrate.findChild<QDoubleSpinBox*>(u"sbRequested"_s)->setValue(100.0);
        calibrate.findChild<QDoubleSpinBox*>(u"sbMeasured"_s)->setValue(98.0);
        calibrate.accept();
    });
    child<QPushButton>("pbCalibrateG1")->click();
    EXPECT_NEAR(value("sbG1_Scale"), 102.04, 0.01);
    EXPECT_TRUE(heading.contains(u"X axis"_s)) << heading.toStdString();
}

TEST_F(GalvoCorrectionSettingsTest, TheFirmwareFileIsAJczKey)
{
    const QString hex = write("board.hex", CorFileBytes(16).ascii(0, ":00000001FF"));
    for (const char* kind : {"JCZFiber", "EZCad 3", "KQWFiber"}) {
        SCOPED_TRACE(kind);
        const bool jcz = QLatin1StringView(kind) == "JCZFiber"_L1;
        UserDevice& record = makeDevice(QString::fromLatin1(kind));
        open();
        EXPECT_EQ(shown("pbChooseJczFirmware"), jcz);
        setFileDialogRunner([hex](const FileDialogRequest&) -> std::optional<FileDialogAnswer> {
            return FileDialogAnswer{{hex}, 0};
        });
        child<QPushButton>("pbChooseJczFirmware")->click();
        accept();
        EXPECT_EQ(record.Settings.contains("JczFirmwareFile"_L1), jcz);
        if (!jcz)
            continue;
        EXPECT_EQ(record.Settings.value("JczFirmwareFile"_L1).toString(), hex);
        open();
        EXPECT_EQ(child<QLineEdit>("leJczFirmwareFile")->text(), hex);
        child<QLineEdit>("leJczFirmwareFile")->clear();
        accept();
        EXPECT_FALSE(record.Settings.contains("JczFirmwareFile"_L1));
    }
}
