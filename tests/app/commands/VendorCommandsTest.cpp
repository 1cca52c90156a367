// The vendor commands of the window: each opens its guide or dialog only for
// the driver it is made for.
#include "app/BrowserRecorder.h"
#include "app/vendor/VendorWindowFixture.h"

#include "commands/Commands.h"
#include "web/WebHosts.h"

#include "vendor/TanvikDeviceInfo.h"
#include "vendor/Vexlar2TestFire.h"

#include "laser/gcode/Protocol_GRBL.h"
#include "laser/gcode/Protocol_GRBL_Tanvik.h"
#include "laser/gcode/Protocol_Vexlar3.h"

#include <QDesktopServices>
#include <QThread>
#include <QTimer>

namespace {

const char* const vendorActions[] = {"actionCalibrate_Your_Vexlar2", "actionClean_Your_Vexlar2_Lens",
                                     "actionClean_Your_Vexlar2_Lens_2", "actionTest_Fire_Vexlar",
                                     "actionTanvik_Device_Information"};

class VendorCommands : public VendorWindow
{
protected:
    // Runs the command and closes whatever modal window it opens; answers the
    // class names of those windows.
    QStringList opened(const char* action)
    {
        QStringList seen;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&seen] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                seen << QString::fromLatin1(modal->metaObject()->className());
                if (auto* dialog = qobject_cast<QDialog*>(modal))
                    dialog->reject();
            }
        });
        poll.start(20);
        runCommand(action);
        return seen;
    }
};

} // namespace

TEST_F(VendorCommands, AreBuiltAndOpenNothingWithoutTheirDriver)
{
    for (const char* action : vendorActions) {
        SCOPED_TRACE(action);
        EXPECT_TRUE(windowParts(*window).commandTable().row(QLatin1String(action))->built);
        EXPECT_TRUE(opened(action).isEmpty()) << "no driver";
    }
    connectDriver<Protocol_GRBL>();
    for (const char* action : {"actionCalibrate_Your_Vexlar2", "actionTest_Fire_Vexlar", "actionTanvik_Device_Information"})
        EXPECT_TRUE(opened(action).isEmpty()) << action << " with a GRBL machine";
    fake.clearRecord();
    EXPECT_EQ(opened("actionClean_Your_Vexlar2_Lens"), QStringList{"VexlarLensCleanWizard"}) << "with a driver";
    EXPECT_EQ(opened("actionClean_Your_Vexlar2_Lens_2"), QStringList{"VexlarLensCleanWizard2"});
    QThread::msleep(200);
    QList<QByteArray> lines = fake.lines();
    lines.removeAll(QByteArray());
    EXPECT_TRUE(lines.isEmpty()) << "closed on page 0: nothing sent";
}

TEST_F(VendorCommands, EachVendorsDialogOpensForItsDriver)
{
    connectDriver<Protocol_Vexlar3>();
    EXPECT_EQ(opened("actionCalibrate_Your_Vexlar2"), QStringList{"Vexlar3CalibrateWizard"});
    EXPECT_EQ(opened("actionTest_Fire_Vexlar"), QStringList{"Vexlar2TestFire"});
    EXPECT_TRUE(opened("actionTanvik_Device_Information").isEmpty());
    releaseDriver();

    fake.setByteReply('\xB2', {"INFO:NM:T1,HV:2.1,SV:3.4"});
    connectDriver<Protocol_GRBL_Tanvik>();
    const TanvikDeviceInfo* shown = nullptr;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&shown] {
        if (auto* dialog = qobject_cast<TanvikDeviceInfo*>(QApplication::activeModalWidget())) {
            shown = dialog;
            EXPECT_EQ(dialog->parentWidget(), nullptr) << "a window of its own";
            dialog->accept();
        }
    });
    poll.start(20);
    runCommand("actionTanvik_Device_Information");
    EXPECT_NE(shown, nullptr);
}

// The maker's pages of the Vexlar menus are the build's own addresses (under
// the documentation site unless the build names others): each command opens
// its page in the browser.
TEST_F(VendorCommands, TheMakersPagesOpenTheBuildsAddressesInTheBrowser)
{
    BrowserRecorder browser;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &browser, "open");
    connectDriver<Protocol_Vexlar3>();
    window->commandStatesChanged();
    const QString help = makerPageUrl(MakerPage::HelpCentre);
    const QString labs = makerPageUrl(MakerPage::Labs);
    const QString guides = makerPageUrl(MakerPage::MaintenanceGuides);
    for (const QString& page : {help, labs, guides})
        EXPECT_TRUE(page.startsWith(documentationHomeUrl())) << page.toStdString();
    const struct {
        QAction* action;
        QString page;
    } links[] = {
        {form().actionMaintenance_Guides, guides},
        {form().actionQuorvel_Labs, labs},
        {form().actionQuorvel_Labs_Help_Center, help},
        {form().actionVisit_the_Quorvel_Labs_Help_Center, help},
    };
    QList<QUrl> expected;
    for (const auto& link : links) {
        const QString name = link.action->objectName();
        SCOPED_TRACE(name.toStdString());
        const CommandRow* row = windowParts(*window).commandTable().row(name);
        ASSERT_NE(row, nullptr);
        EXPECT_TRUE(row->built);
        if (link.action->isVisible()) {
            EXPECT_TRUE(link.action->isEnabled());
        }
        runCommand(qPrintable(name));
        expected.append(QUrl(link.page));
        EXPECT_EQ(browser.opened, expected);
    }
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
}

// What stays disabled and why: only the two commands without a description
// to build them from; the window hides two more.
TEST(PendingCommands, OnlyCommandsWaitingForTheirPartsStayPending)
{
    const auto names = [](const QList<CommandRow>& rows) {
        QStringList list;
        for (const CommandRow& row : rows) {
            EXPECT_FALSE(row.built) << row.actionName;
            EXPECT_EQ(row.run, nullptr) << row.actionName;
            list.append(QLatin1String(row.actionName));
        }
        return list;
    };
    EXPECT_EQ(names(pendingCommands()),
              QStringList({"actionMulti_Trace", "actionTaper_Warp"}));
    EXPECT_EQ(names(hiddenCommands()), QStringList({"actionPathTree_Debug", "actionShape_Maker"}));
}
