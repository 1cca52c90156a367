// The Corvane program under Xvfb with a GRBL machine current and, on its
// command line, a project whose one layer holds two rectangles with manual
// tabs: the layer's editor clears them (Clear Tabs, answered Yes); Cancel
// keeps them in the file saved afterwards, OK leaves none.
#include "dialogs/EULAViewer.h"

#include "AccessibleProgramRun.h"
#include "CoreGui/shapes/GroupFixtures.h"
#include "GlobalStateFixture.h"
#include "TestFiles.h"

#include "cutsettings/CutSetting.h"
#include "cutsettings/CutType.h"
#include "cutsettings/LayerTables.h"
#include "document/ProjectDocument.h"
#include "document/ProjectFile.h"
#include "shapes/path/PathShape.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QThread>

namespace {

constexpr int kTabsRoadTimeoutMs = 60000;

class ManualTabsRoad : public GlobalStateFixture, protected AccessibleProgramRun
{
protected:
    ManualTabsRoad() : AccessibleProgramRun(kTabsRoadTimeoutMs) {}

    void SetUp() override
    {
        GlobalStateFixture::SetUp();
        resetLayerTables();
        ASSERT_FALSE(xvfb.name().isEmpty()) << "Xvfb gave no display";
        writeGrblSettings();
        writeProject();
    }

    void TearDown() override
    {
        program.kill();
        program.waitForFinished();
        resetLayerTables();
        GlobalStateFixture::TearDown();
    }

    // The settings of a user whose one machine, the current one, is a GRBL laser.
    void writeGrblSettings()
    {
        const QJsonObject device{{"Name", "GRBL"},          {"DisplayName", "Shop laser"},
                                 {"Type", "Serial"},        {"GUID", "grbl-road-laser"},
                                 {"Width", 300.0},          {"Height", 200.0},
                                 {"Settings", QJsonObject{}}};
        const QJsonObject prefs{{"LastAcceptedEULA", QString::fromLatin1(EULAViewer(nullptr).fingerprint())},
                                {"DeviceList", QJsonArray{device}},
                                {"DefaultDevice", 0}};
        writeTestFile(home.filePath("settings/prefs.ini"), QJsonDocument(prefs).toJson());
    }

    // Layer 0 cuts two 20 mm squares with two manual tabs each.
    void writeProject()
    {
        CutSetting* layer = layerSettingAt(0, false);
        layer->Params().type = CutType_Cut;
        layer->Params().tabsEnabled = true;
        layer->tabs.manualTabs = true;
        layer->tabs.tabSize = 1.0f;
        layer->UpdateTabsEnabled();
        ProjectDocument document;
        for (const float x : {20.0f, 60.0f}) {
            PathShape* square = groupfix::square(x, 20.0f, 20.0f);
            square->cutSetting = layer;
            square->SetTabs({Point2(x + 10.0f, 20.0f), Point2(x + 10.0f, 40.0f)}, true);
            document.AddShape(square, true);
        }
        ASSERT_TRUE(saveProjectFile(document, projectPath(), QStringLiteral("GRBL")).ok);
        resetLayerTables();
    }

    QString projectPath() const { return home.filePath("tabs.qvpj2"); }

    // The tab count of each shape of the saved project, in order.
    QList<qsizetype> savedTabCounts()
    {
        resetLayerTables();
        ProjectDocument document;
        const ProjectFileResult read = loadProjectFile(document, projectPath());
        EXPECT_TRUE(read.ok) << read.error.toStdString();
        QList<qsizetype> counts;
        for (MinNode* node = document.shapes.head; node; node = node->next)
            counts.append(static_cast<Shape*>(node)->activeTabs().size());
        return counts;
    }

    // The number cell of layer 0's row in the layer list.
    QRect layerRow()
    {
        QDeadlineTimer deadline(kTabsRoadTimeoutMs);
        while (!deadline.hasExpired() && program.state() == QProcess::Running) {
            if (const std::optional<AccessibilityBus::Node> list = widgets.find("tabs", "frame", "Cuts / Layers"))
                if (const std::optional<AccessibilityBus::Node> cell = widgets.findUnder(*list, "tree item", "C00"))
                    return widgets.extents(*cell);
            QThread::msleep(200);
        }
        return {};
    }

    bool clickTimes(const QRect& where, int times)
    {
        if (where.isEmpty())
            return false;
        const QPoint centre = where.center();
        xdo({"mousemove", "--sync", QString::number(centre.x()), QString::number(centre.y()), "click", "--repeat",
             QString::number(times), "--delay", "120", "1"});
        return true;
    }
    bool click(const QRect& where) { return clickTimes(where, 1); }
    bool doubleClick(const QRect& where) { return clickTimes(where, 2); }

    void start() { ASSERT_TRUE(startProgram({projectPath()})); }
};

} // namespace

// Both ends of the editor: Cancel puts the cleared tabs back, OK keeps them cleared.
TEST_F(ManualTabsRoad, ClearAllTabsIsSavedOnlyAfterOk)
{
    if (QStandardPaths::findExecutable("xdotool").isEmpty() || QStandardPaths::findExecutable("dbus-daemon").isEmpty())
        GTEST_SKIP() << "xdotool or dbus-daemon is not installed";
    ASSERT_FALSE(widgets.address().isEmpty()) << "the session bus did not start";
    struct Case {
        const char* ending;
        QList<qsizetype> saved;
    };
    const Case cases[] = {{"Cancel", {2, 2}}, {"OK", {0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ending);
        ASSERT_EQ(savedTabCounts(), (QList<qsizetype>{2, 2})) << "the project starts with both tab lists";
        const QDateTime before = QFileInfo(projectPath()).lastModified();
        QThread::msleep(20); // the save's time stamp is a later one
        start();
        ASSERT_FALSE(windowNamed("^tabs").isEmpty()) << "the main window did not show";
        ASSERT_TRUE(doubleClick(layerRow())) << "no row in the layer list";
        ASSERT_TRUE(click(showing("Cut Settings Editor", "push button", "Clear Tabs")));
        ASSERT_TRUE(click(showing("", "push button", "Yes"))) << "Clear Tabs asked nothing";
        ASSERT_TRUE(click(showing("Cut Settings Editor", "push button", c.ending)));
        ASSERT_TRUE(gone("^Cut Settings Editor"));
        const QString window = windowNamed("^tabs");
        xdo({"windowfocus", "--sync", window, "key", "--clearmodifiers", "ctrl+s"});
        xdo({"windowfocus", "--sync", window, "key", "--clearmodifiers", "ctrl+q"});
        ASSERT_TRUE(program.waitForFinished(kTabsRoadTimeoutMs)) << "the program did not end";
        EXPECT_EQ(program.exitCode(), 0);
        EXPECT_GT(QFileInfo(projectPath()).lastModified(), before) << "Ctrl+S saved nothing";
        EXPECT_EQ(savedTabCounts(), c.saved);
        writeProject();
    }
}
