// The program as main builds it gives its new-device wizards the galvo
// importers: the wizard the device list opens reads an EZCad 2 configuration.
#include "app/messages/ModalDialogDriver.h"
#include "app/road/RoadSteps.h"

#include "application/ProgramSession.h"
#include "devices/DevicesDialog.h"
#include "dialogs/NewDeviceWizard.h"
#include "mainwindow/MainWindow.h"
#include "widgets/FileDialog.h"

#include "TestFiles.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>

using namespace road;

namespace {

class GalvoImportRoad : public ::testing::Test
{
protected:
    void SetUp() override { freshProcessState(); }
    void TearDown() override
    {
        setFileDialogRunner({});
        session.reset();
        freshProcessState();
    }

    FreshHome home;
    std::unique_ptr<ProgramSession> session;
};

} // namespace

TEST_F(GalvoImportRoad, TheDeviceListsWizardImportsAnEZCad2Configuration)
{
    const QString markcfg = home.filePath("EZCAD/plug/markcfg7");
    writeTestFile(markcfg, "[LMC_CFG]\nLASERTYPE=3\nm_nIPGSerialNo=7\nFIELDSIZE=110\n");
    setFileDialogRunner([markcfg](const FileDialogRequest&) -> std::optional<FileDialogAnswer> {
        return FileDialogAnswer{{markcfg}, 0};
    });
    session = std::make_unique<ProgramSession>();

    bool importEnabled = false;
    QString summary;
    float width = 0.0f;
    using Driver = ModalDialogDriver;
    Driver steps({
        Driver::on<DevicesDialog>("add a device", [](DevicesDialog& d) { click(child<QPushButton>(d, "pbAddNew")); }),
        Driver::on<NewDeviceWizard>("import an EZCad 2 configuration",
                                    [&](NewDeviceWizard& w) {
                                        clickListItem(child<QListWidget>(w, "lwDevices"), [](QListWidgetItem* item) {
                                            return item->data(Qt::UserRole) == QStringLiteral("JCZFiber");
                                        });
                                        click(w.button(QWizard::NextButton));
                                        auto* import = child<QPushButton>(w, "pbImportMarkCfg");
                                        importEnabled = w.currentId() == NewDeviceWizard::PageConfigImport &&
                                                        import->isEnabled();
                                        click(import);
                                        summary = child<QTextBrowser>(w, "textEZCadSummary")->toPlainText();
                                        width = w.entry().width;
                                        click(w.button(QWizard::CancelButton));
                                    }),
        Driver::on<DevicesDialog>("close the device list",
                                  [](DevicesDialog& d) { clickDialogButton(d, QDialogButtonBox::Cancel); }),
    });
    DevicesDialog devices(&session->window());
    devices.exec();
    walk(steps);
    EXPECT_TRUE(importEnabled) << "the program's importers are installed";
    EXPECT_TRUE(summary.contains("EZCad Config Summary:")) << summary.toStdString();
    EXPECT_TRUE(summary.contains("Fiber Source Type: JPT")) << summary.toStdString();
    EXPECT_EQ(width, 110.0f);
}
