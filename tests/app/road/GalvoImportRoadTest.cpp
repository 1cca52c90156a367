// The program as main builds it gives its new-device wizards the galvo
// importers: the wizard the device list opens reads the configuration of
// each galvo kind (EZCad 2, PymCad, EZCad 3).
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

TEST_F(GalvoImportRoad, TheDeviceListsWizardImportsEachGalvoKindsConfiguration)
{
    struct Case {
        QString kind;
        QString file;
        QByteArray text;
        QString head;
        QString row;
        float width;
    };
    const Case cases[] = {
        {"JCZFiber", "EZCAD/plug/markcfg7", "[LMC_CFG]\nLASERTYPE=3\nm_nIPGSerialNo=7\nFIELDSIZE=110\n",
         "EZCad Config Summary:", "Fiber Source Type: JPT", 110.0f},
        {"KQWFiber", "KqwCAD/config/KqwCAD.cfg", "[default]\r\nLASERTYPE=3\r\nFIBERTYPE=7\r\nLEN_WORKSIZE=150\r\n",
         "Kqw/PymCad Config Summary:", "Fiber Source Type: MOPA", 150.0f},
        {"EZCad 3", "EZCad3/PARAM/MarkCfg0", "[CFG]\r\nINT6=2\r\nINT20=7\r\nDOUBLE0=175\r\n",
         "EZCad Config Summary:", "Fiber Source Type: JPT", 175.0f},
    };
    session = std::make_unique<ProgramSession>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind.toStdString());
        const QString path = home.filePath(c.file);
        writeTestFile(path, c.text);
        setFileDialogRunner([path](const FileDialogRequest&) -> std::optional<FileDialogAnswer> {
            return FileDialogAnswer{{path}, 0};
        });
        bool importEnabled = false;
        QString summary;
        float width = 0.0f;
        using Driver = ModalDialogDriver;
        Driver steps({
            Driver::on<DevicesDialog>("add a device",
                                      [](DevicesDialog& d) { click(child<QPushButton>(d, "pbAddNew")); }),
            Driver::on<NewDeviceWizard>("import the kind's configuration",
                                        [&](NewDeviceWizard& w) {
                                            clickListItem(child<QListWidget>(w, "lwDevices"),
                                                          [&](QListWidgetItem* item) {
                                                              return item->data(Qt::UserRole) == c.kind;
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
        {
            DevicesDialog devices(session->window().machine(), session->preferences(), &session->window());
            devices.exec();
        }
        walk(steps);
        EXPECT_TRUE(importEnabled) << "the program's importers are installed";
        EXPECT_TRUE(summary.startsWith(c.head)) << summary.toStdString();
        EXPECT_TRUE(summary.contains(c.row)) << summary.toStdString();
        EXPECT_EQ(width, c.width);
    }
}
