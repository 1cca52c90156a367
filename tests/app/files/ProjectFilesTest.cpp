#include "FilesFixture.h"
#include "ScopedCurrent.h"

#include "CoreGui/document/ProjectFileFixtures.h"
#include "CoreGui/laser/dsp/RuidaFixture.h"
#include "CoreGui/shapes/GroupFixtures.h"
#include "app/context/FakeAppContext.h"
#include "cutsettings/LayerTables.h"
#include "files/AutosaveKeeper.h"
#include "files/ProjectFiles.h"
#include "document/ProjectDriver.h"
#include "laser/framework/ProtocolProjectDriver.h"
#include "move/Core_MachineControl.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QSignalSpy>

namespace {

// The controller over a form of its own and a fake window: it creates the
// current project, which the fake then lends as its document.
class ProjectFilesTest : public FilesFixture
{
protected:
    void SetUp() override
    {
        FilesFixture::SetUp();
        form.fileMenu = &fileMenu;
        for (QAction** action : {&form.newAction, &form.openAction, &form.saveAction, &form.saveAsAction,
                                 &form.saveAsTemplateAction, &form.importAction})
            *action = fileMenu.addAction(QStringLiteral("command"));
        form.deviceList = &deviceList;
        files = std::make_unique<ProjectFiles>(context, form, machineControl);
        files->autosave().setFolders(path("appdata/autosave"), path("settings"));
        context.keeper = &files->autosave();
        context.openProject = currentDocument();
        // The context lends the project the controller installed, as the window's does.
        context.projectSession.setDocumentSource([] { return currentDocument(); });
    }
    void TearDown() override
    {
        context.shapes.list.clear();
        files.reset();
        FilesFixture::TearDown();
    }

    void modifyWithSquare()
    {
        PathShape* square = groupfix::square(0.0f, 0.0f, 10.0f);
        square->cutSetting = layerSettingAt(0, false);
        context.openProject->AddShape(square, true);
        context.openProject->modified = true;
    }

    FakeAppContext context;
    QMenu fileMenu;
    QComboBox deviceList;
    ProjectFiles::Form form;
    MachineSession machineSession;
    Core_MachineControl machineControl{machineSession, context.project()};
    std::unique_ptr<ProjectFiles> files;
};

} // namespace

TEST_F(ProjectFilesTest, TheControllerCreatesTheCurrentProjectAndOwnsIt)
{
    ASSERT_NE(currentDocument(), nullptr);
    EXPECT_NE(currentDocument(), document.get());
    EXPECT_EQ(undoSelection(), &context.selection());
    files.reset();
    EXPECT_EQ(currentDocument(), nullptr) << "its project went with it";
}

// The form's commands reach the controller once each: a command connected
// twice would ask twice.
TEST_F(ProjectFilesTest, EachFileCommandAsksOnce)
{
    struct Case {
        QAction* ProjectFiles::Form::*action;
        const char* caption;
    };
    const Case cases[] = {
        {&ProjectFiles::Form::openAction, "Open Project"},
        {&ProjectFiles::Form::saveAction, "Save Project"},
        {&ProjectFiles::Form::saveAsAction, "Save Project"},
        {&ProjectFiles::Form::saveAsTemplateAction, "Save Template"},
        {&ProjectFiles::Form::importAction, "Import a file"},
    };
    for (const Case& c : cases) {
        requests.clear();
        (form.*c.action)->trigger();
        ASSERT_EQ(requests.size(), 1) << c.caption;
        EXPECT_EQ(requests[0].caption, c.caption);
    }

    modifyWithSquare();
    QSignalSpy closing(files.get(), &ProjectFiles::closingProject);
    {
        MessageBoxDriver boxes({MessageBoxDriver::clickButton("&Cancel")});
        form.newAction->trigger();
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen()[0].title, "Save Project?");
    }
    EXPECT_EQ(closing.count(), 1) << "the window chooses the selection tool";
    EXPECT_EQ(currentDocument()->ShapeCount(), 1) << "cancelled: the project stays";
    {
        MessageBoxDriver boxes({MessageBoxDriver::clickButton("&Discard")});
        form.newAction->trigger();
        EXPECT_EQ(boxes.seen().size(), 1);
    }
    ASSERT_NE(currentDocument(), nullptr);
    EXPECT_EQ(currentDocument()->ShapeCount(), 0);
}

// A written project lands in the Recent Projects menu at once.
TEST_F(ProjectFilesTest, ASavedProjectShowsInTheRecentMenu)
{
    modifyWithSquare();
    answer({path("plan")}, 1);
    ASSERT_TRUE(files->saveProject(true, false));
    const QList<QAction*>& recent = files->recentMenus().projectActions();
    ASSERT_FALSE(recent.isEmpty());
    EXPECT_TRUE(recent.first()->isVisible());
    EXPECT_TRUE(recent.first()->text().endsWith(path("plan.qvpj2"))) << recent.first()->text().toStdString();
}

// A project that switches a Ruida's rotary on tells the user to reset the
// controller: it takes the new state only after a reset.
TEST_F(ProjectFilesTest, AProjectThatSwitchesARuidaRotaryAsksForAControllerReset)
{
    ConnectedRuida ruida(0x65000000);
    ruida.record.Name = QStringLiteral("Ruida");
    ruida.record.Settings.insert("SaveRotaryConfig", true);
    const ScopedCurrent<UserDevice> startupDevice(appStartupRecord().device, &ruida.record);
    const ScopedCurrent<UserDevice> contextDevice(context.device, &ruida.record);
    const ScopedCurrent<Protocol> driver(currentProtocol, setCurrentProtocol, &ruida.driver);
    ProtocolProjectDriver projectDriver;
    const ScopedCurrent<ProjectDriver> installedProjectDriver(currentProjectDriver, setCurrentProjectDriver,
                                                              &projectDriver);

    ruida.fake.setRegister(0x0226, 0x1); // the project is saved with the rotary on
    const QString project = path("rotary.qvpj2");
    writeTestFile(project, projectfix::save(*currentDocument(), 1));
    ASSERT_TRUE(QFile::exists(project));
    ruida.fake.setRegister(0x0226, 0x0);
    {
        MessageBoxDriver boxes({MessageBoxDriver::key(Qt::Key_Return)});
        files->openFile(project, true, false, false);
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen()[0].title, "Controller Reset Required");
        EXPECT_TRUE(boxes.seen()[0].text.startsWith("The loaded project changed the state of your rotary."));
    }
    EXPECT_EQ(ruida.fake.registerValue(0x0226) & 1, 1) << "the project's rotary state went to the controller";
}
