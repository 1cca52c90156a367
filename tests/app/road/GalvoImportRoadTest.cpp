// The program as main builds it gives its new-device wizards the galvo
// importers: the wizard the device list opens reads an EZCad 2 configuration.
#include "app/road/RoadSteps.h"

#include "application/ProgramSession.h"
#include "devices/DeviceWizard.h"
#include "dialogs/NewDeviceWizard.h"
#include "widgets/FileDialog.h"

#include "TestFiles.h"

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
    ASSERT_TRUE(deviceWizardFactory());
    std::unique_ptr<DeviceWizard> made = deviceWizardFactory()(nullptr);
    auto* adapter = dynamic_cast<DeviceWizardAdapter<NewDeviceWizard>*>(made.get());
    ASSERT_NE(adapter, nullptr);
    NewDeviceWizard& wizard = adapter->wizard;
    wizard.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&wizard));

    clickListItem(child<QListWidget>(wizard, "lwDevices"),
                  [](QListWidgetItem* item) { return item->data(Qt::UserRole) == QStringLiteral("JCZFiber"); });
    click(wizard.button(QWizard::NextButton));
    ASSERT_EQ(wizard.currentId(), NewDeviceWizard::PageConfigImport);
    auto* import = child<QPushButton>(wizard, "pbImportMarkCfg");
    ASSERT_TRUE(import->isEnabled()) << "the program's importers are installed";
    click(import);
    const QString summary = child<QTextBrowser>(wizard, "textEZCadSummary")->toPlainText();
    EXPECT_TRUE(summary.contains("EZCad Config Summary:")) << summary.toStdString();
    EXPECT_TRUE(summary.contains("Fiber Source Type: JPT")) << summary.toStdString();
    EXPECT_EQ(wizard.entry().width, 110.0f);
}
