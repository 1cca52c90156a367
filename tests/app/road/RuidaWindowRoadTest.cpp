// A Ruida machine on the program's own road, in the real main window: the
// device picked in the device box connects over UDP to the fake controller on
// 127.0.0.1, an SVG is imported, Start sends the job, and Send stores it under
// the name typed into the name dialog. The driver and the fake use the real
// ports 40200 and 50200 (CTest runs this test alone on them).
#include "app/MainWindowFixture.h"
#include "app/road/RoadDrawing.h"
#include "app/road/RoadSteps.h"

#include "FakeRuidaController.h"
#include "TestPaths.h"
#include "WaitUntil.h"

#include "dialogs/DriverDialogHandlers.h"
#include "messages/GetTargetFilenameDialog.h"
#include "widgets/FileDialog.h"

#include "device/UserDevice.h"
#include "document/ProjectDocument.h"
#include "laser/dsp/Protocol_Ruida.h"
#include "laser/framework/DriverUtilities.h"
#include "laser/framework/Protocol.h"
#include "laser/framework/TargetFileNameQuestion.h"
#include "laser/transport/Connection.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace road;

namespace {

constexpr int kRuidaPort = 50200;
constexpr int kJobTimeoutMs = 60000;

// The cuts of a decoded job as burning moves, for the drawing's test.
QList<rs274::BurningMove> burningMoves(const RuidaDecodedJob& job)
{
    QList<rs274::BurningMove> out;
    for (const RuidaDecodedJob::Segment& s : job.cuts())
        out.append({Point2(float(s.x0), float(s.y0)), Point2(float(s.x1), float(s.y1)), 0.0f, 0.0f});
    return out;
}

} // namespace

class RuidaWindowRoad : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        fake.setRegister(FakeRuidaController::kHardwareId, 0x65000000);
        fake.setTextRegister(FakeRuidaController::kFirmwareText, "FW 1.0");
        ASSERT_EQ(fake.listenUdp(kRuidaPort), kRuidaPort) << "another process holds the controller's port";
        machine = new UserDevice;
        machine->Name = QStringLiteral("Ruida");
        machine->DisplayName = QStringLiteral("Shop Ruida");
        machine->ConnectionKind = static_cast<int>(ConnectionKind::UDP);
        machine->Info = QStringLiteral("127.0.0.1");
        machine->Width = 300.0f;
        machine->Height = 200.0f;
        machine->HomeOnStartup = false;
        prefs->DeviceList.append(machine);
        installDriverDialogHandlers(); // the driver's questions as the program shows them
        setFileDialogRunner([this](const FileDialogRequest&) -> std::optional<FileDialogAnswer> {
            if (fileAnswers.isEmpty())
                return std::nullopt;
            return FileDialogAnswer{{fileAnswers.takeFirst()}, 0};
        });
    }
    void TearDown() override
    {
        setFileDialogRunner({});
        setTargetFileNameHandler({});
        setDriverMessageHandler({});
        window.reset(); // releases the driver before the record goes
        MainWindowFixture::TearDown();
    }

    UserDevice* machine = nullptr;
    FakeRuidaController fake;
    QStringList fileAnswers;
};

TEST_F(RuidaWindowRoad, StartRunsTheDrawingAndSendStoresItUnderTheTypedName)
{
    CutSetting* lineLayer = nullptr;
    CutSetting* fillLayer = nullptr;

    ASSERT_TRUE(stage("pick the machine", [&] {
        windowParts(*window).devices().deviceListRefreshing = true;
        fillDeviceSelector(form().cbDeviceList, prefs.get(), currentDevice());
        windowParts(*window).devices().deviceListRefreshing = false;
        QComboBox* box = form().cbDeviceList;
        const int target = box->findText(QStringLiteral("Shop Ruida"));
        ASSERT_GE(target, 0);
        box->setFocus();
        if (box->currentIndex() == target)
            box->setCurrentIndex(-1);
        while (box->currentIndex() != target)
            QTest::keyClick(box, box->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
        ASSERT_TRUE(waitUntil([&] { return windowParts(*window).protocol() && windowParts(*window).protocol()->IsReady(); }, 10000))
            << "the controller was found";
        EXPECT_TRUE(dynamic_cast<Protocol_Ruida*>(windowParts(*window).protocol()));
        EXPECT_FALSE(form().pbStart->isHidden());
    }));

    ASSERT_TRUE(stage("import the drawing", [&] {
        fileAnswers = {testpaths::testData(QStringLiteral("road/first-job.svg"))};
        form().actionImport->trigger();
        const RoadDrawing drawing = RoadDrawing::of(*currentDocument());
        lineLayer = drawing.layerOf(ShapeKind::Rect);
        fillLayer = drawing.pathLayerOtherThan(lineLayer);
        ASSERT_NE(lineLayer, nullptr);
        ASSERT_NE(fillLayer, nullptr);
        lineLayer->Params().type = CutType_Cut;
        fillLayer->Params().type = CutType_Scan;
    }));

    ASSERT_TRUE(stage("start", [&] {
        fake.clearRecord();
        click(form().pbStart);
        ASSERT_TRUE(waitUntil([&] { return !fake.jobs().isEmpty(); }, kJobTimeoutMs))
            << "modal: " << (QApplication::activeModalWidget() ? QApplication::activeModalWidget()->windowTitle().toStdString() : "none");
        const RuidaDecodedJob decoded = fake.jobs().first().decoded;
        ASSERT_TRUE(decoded.ok) << decoded.error.toStdString();
        const RoadDrawing drawing = RoadDrawing::of(*currentDocument());
        const RoadDrawing::Match match = drawing.match(burningMoves(decoded), lineLayer, fillLayer);
        EXPECT_TRUE(match.unplaced.isEmpty()) << match.unplaced.join('\n').toStdString();
        EXPECT_GT(match.lineMoves, 0);
        EXPECT_NEAR(match.lineLength, drawing.outlineLength(lineLayer), 0.01 * drawing.outlineLength(lineLayer));
        EXPECT_GT(match.fillMoves, 0);
    }));

    ASSERT_TRUE(stage("send under a typed name", [&] {
        ASSERT_TRUE(form().pbSendFile->isVisible() && form().pbSendFile->isEnabled());
        // The switch beside Send is the project's choice, both ways.
        QCheckBox* ask = form().cbAskForSentName;
        ASSERT_TRUE(ask->isVisible());
        ASSERT_EQ(ask->isChecked(), currentDocument()->AskForSendName);
        for (int i = 0; i < 2; ++i) {
            click(ask);
            EXPECT_EQ(currentDocument()->AskForSendName, ask->isChecked());
        }
        if (!ask->isChecked())
            click(ask);
        ASSERT_TRUE(currentDocument()->AskForSendName);
        ModalDialogDriver steps({ModalDialogDriver::on<GetTargetFilenameDialog>(
            "name the stored file", [](GetTargetFilenameDialog& d) {
                typeInto(child<QLineEdit>(d, "leEdit"), QStringLiteral("ROADJOB"));
                clickDialogButton(d, QDialogButtonBox::Ok);
            })});
        click(form().pbSendFile);
        walk(steps);
        ASSERT_TRUE(waitUntil([&] { return !fake.storedJob("ROADJOB").isEmpty(); }, kJobTimeoutMs));
        EXPECT_EQ(currentDocument()->sendName, "ROADJOB");
        bool listed = false;
        for (const FakeRuidaController::StoredFile& f : fake.files())
            listed = listed || f.name == "ROADJOB";
        EXPECT_TRUE(listed);
    }));
}
