// Every unit-scaled box of the window and its docks shows the value it stands
// for times its unit's factor, whatever refreshed it: the settings dialog's OK
// or Cancel, the units switched and back, a device switch, a project opened.
// A box set up from what it displayed multiplied by its factor again at each
// refresh (6000 mm/min became 900000, its maximum), and Return then wrote that
// number into the layer.
#include "app/MainWindowFixture.h"
#include "devices/DeviceSwitchSteps.h"
#include "files/ProjectFiles.h"
#include "layers/LayerPanel.h"
#include "move/MoveLaserDock.h"
#include "move/MoveLaserWidget.h"
#include "move/QXYControl.h"
#include "selection/SelectionBar.h"
#include "window/UnitControls.h"
#include "canvas/ToolBarButtons.h"
#include "widgets/QNumEntry.h"

#include "CoreGui/shapes/GroupFixtures.h"
#include "NextModalDialog.h"
#include "OwnedDriver.h"

#include "base/DisplayUnits.h"
#include "base/JsonValueHelpers.h"
#include "cutsettings/CutSetting.h"
#include "cutsettings/CutType.h"
#include "cutsettings/LayerTables.h"
#include "dialogs/SettingsDialog.h"
#include "document/ProjectDocument.h"
#include "document/ProjectFile.h"
#include "laser/gcode/Protocol_GRBL.h"
#include "machinehead/ToolModel.h"

#include <QDoubleSpinBox>
#include <QTreeWidget>

#include <functional>
#include <limits>

namespace {

constexpr int mmPerMinute = 1;
constexpr int inchesPerMinute = 3;

// The stored values the boxes stand for (mm, mm/s).
constexpr float layerSpeed = 100.0f; // 6000 mm/min
constexpr float layerInterval = 0.1f;
constexpr float supportHeight = 12.5f;
constexpr float materialHeight = 3.2f;
constexpr float jogSpeed = 25.0f;
constexpr float jogZSpeed = 5.0f;
constexpr float jogStep = 10.0f;
constexpr float jogZStep = 1.5f;
constexpr float goToX = 40.0f;
constexpr float goToY = 30.0f;
constexpr float squareSide = 10.0f;
constexpr float cornerRadius = 1.5f;

class StoredUnitBoxes : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        record.DisplayName = QStringLiteral("Shop GRBL");
        record.Name = QStringLiteral("GRBL");
        record.HomeOnStartup = false;
        record.Width = 400.0f;
        record.Height = 300.0f;
        prefs->DeviceList.append(&record);
        driver.reset(new Protocol_GRBL);
        prefs->setSupportHeight(supportHeight);
        project = writeProject();
    }
    void TearDown() override
    {
        setCurrentProtocol(nullptr);
        appStartupRecord().device = nullptr;
        prefs->DeviceList.removeAll(&record);
        MainWindowFixture::TearDown();
        driver.reset();
    }

    // A project of one square on a fill layer, its material height set.
    QString writeProject()
    {
        ProjectDocument document;
        PathShape* shape = groupfix::square(50.0f, 40.0f, squareSide);
        CutSetting* layer = layerSettingAt(0, false);
        layer->Params().type = CutType_Scan;
        layer->Params().speed = layerSpeed;
        layer->Params().interval = layerInterval;
        shape->cutSetting = layer;
        document.AddShape(shape, true);
        document.MaterialHeight = materialHeight;
        const QString file = path(QStringLiteral("plate.qvpj2"));
        EXPECT_TRUE(saveProjectFile(document, file, {}).ok);
        return file;
    }

    // The machine in the units mode, as the device switch selects it.
    void selectMachine(int mode)
    {
        writeJsonInt(record.Settings, QLatin1StringView("Units"), mode);
        writeJsonInt(record.Settings, QLatin1StringView("ControlUnits"), mode);
        // The switch takes a linked machine back to its last mode of each family.
        writeJsonInt(record.Settings, QLatin1StringView("LastControlUnits_Metric"), mmPerMinute);
        writeJsonInt(record.Settings, QLatin1StringView("LastControlUnits_Imperial"), inchesPerMinute);
        prefs->setDefaultUnits(mode);
        driver->ApplySettings(&record);
        appStartupRecord().device = &record;
        setCurrentProtocol(driver.get());
        windowParts(*window).deviceSwitchSteps().apply();
        windowParts(*window).units().setUnits(mode);
    }

    // The project opened, its square selected, the square's layer chosen in the list.
    void openProject()
    {
        window->projectFiles().openFile(project, true, false, false);
        ASSERT_EQ(currentDocument()->ShapeCount(), 1);
        window->selection().setSelection({currentDocument()->AllShapes(false).first()});
        QTreeWidget* list = form().tvCutSettings;
        ASSERT_GE(list->topLevelItemCount(), 1);
        list->clearSelection();
        list->topLevelItem(0)->setSelected(true);
        ASSERT_NE(layer(), nullptr);
    }

    CutSetting* layer() const { return windowParts(*window).layerPanel()->selectedCutSetting(); }
    MoveLaserWidget* movePanel() const { return static_cast<MoveLaserDock*>(windowParts(*window).moveDock())->panel(); }

    void settingsDialog(bool ok)
    {
        onNextModalDialog<SettingsDialog>([ok](SettingsDialog& dialog) { ok ? dialog.accept() : dialog.reject(); });
        form().actionSettingsMenu->trigger();
    }

    UserDevice record;
    OwnedDriver<Protocol_GRBL> driver;
    QString project;
};

// A box, what it shows, the stored values it may stand for times its factor
// (a go-to box of the Move panel takes the head's position or the go-to
// coordinates kept), and its decimals.
struct ShownBox {
    const char* name;
    std::function<double()> shown;
    std::function<QList<double>()> expected;
    int decimals = 0;
};

ShownBox spinBox(const char* name, const QDoubleSpinBox* box, std::function<QList<double>()> expected)
{
    return {name, [box] { return box->value(); }, std::move(expected), box->decimals()};
}

ShownBox entry(const char* name, const QNumEntry* box, std::function<QList<double>()> expected)
{
    return {name, [box] { return box->currentValue(); }, std::move(expected), box->limits().decimals};
}

std::function<QList<double>()> one(std::function<double()> value)
{
    return [value = std::move(value)] { return QList<double>{value()}; };
}

} // namespace

TEST_F(StoredUnitBoxes, EveryRefreshShowsTheStoredValueTimesItsFactor)
{
    ToolSettings& jog = toolModel().settings();
    const auto control = [] { return controlUnits(); };
    const auto design = [] { return designUnits(); };
    const SelectionBar* selectionBar = windowParts(*window).selectionBar();
    const auto square = [] { return currentDocument()->AllShapes(false).first()->Bounds(); };
    const auto goTo = [&](int axis) {
        const float factor = controlUnits().distanceFactor;
        QList<double> kept{jog.gotoPosition().value(axis) * factor};
        if (const ToolPosition here = toolModel().state().position(OriginWork); here.has(axis))
            kept << here.value(axis) * factor;
        return kept;
    };
    const auto moveBox = [this](const char* name) { return movePanel()->findChild<QDoubleSpinBox*>(name); };
    const auto boxes = [&] {
        return QList<ShownBox>{
            spinBox("laser panel speed", form().sbSpeed,
                    one([&] { return layer()->ConstParams().speed * control().speedFactor; })),
            entry("laser panel interval", form().sbInterval,
                  one([&] { return layer()->ConstParams().interval * control().distanceFactor; })),
            spinBox("support height", form().sbSupportHeight,
                    one([&] { return prefs->supportHeight() * control().distanceFactor; })),
            spinBox("material height", form().sbMaterialHeight,
                    one([&] { return currentDocument()->MaterialHeight * control().distanceFactor; })),
            entry("selection width", selectionBar->sizeControl()->xEntry(),
                  one([&] { return square().w * design().distanceFactor; })),
            entry("selection X", selectionBar->positionControl()->xEntry(),
                  one([&] { return (square().x + square().w / 2) * design().distanceFactor; })),
            entry("corner radius", windowParts(*window).toolButtons().radiusEntry(),
                  one([&] { return cornerRadius * design().distanceFactor; })),
            spinBox("jog speed", moveBox("sbJogSpeed"), one([&] { return jog.jogSpeedXY() * control().speedFactor; })),
            spinBox("jog Z speed", moveBox("sbJogZSpeed"),
                    one([&] { return jog.jogSpeedZ() * control().speedFactor; })),
            spinBox("jog distance", moveBox("sbJogDistance"),
                    one([&] { return jog.jogStepXY() * control().distanceFactor; })),
            spinBox("jog Z distance", moveBox("sbJogZDistance"),
                    one([&] { return jog.jogStepZ() * control().distanceFactor; })),
            spinBox("go to X", moveBox("sbXCoord"), [&] { return goTo(ToolPosition::X); }),
            spinBox("go to Y", moveBox("sbYCoord"), [&] { return goTo(ToolPosition::Y); }),
        };
    };
    const std::pair<const char*, std::function<void()>> refreshes[] = {
        {"Settings OK", [&] { settingsDialog(true); }},
        {"Settings Cancel", [&] { settingsDialog(false); }},
        {"the units switched and back",
         [&] {
             windowParts(*window).units().switchUnits();
             windowParts(*window).units().switchUnits();
         }},
        {"a device switch", [&] { windowParts(*window).deviceSwitchSteps().apply(); }},
        {"a project opened", [&] { openProject(); }},
    };
    for (const int mode : {mmPerMinute, inchesPerMinute}) {
        SCOPED_TRACE(mode == mmPerMinute ? "mm, mm/min" : "in, in/min");
        selectMachine(mode);
        ASSERT_EQ(controlUnits().mode, mode);
        openProject();
        jog.setJogSpeedXY(jogSpeed, nullptr);
        jog.setJogSpeedZ(jogZSpeed, nullptr);
        jog.setJogStepXY(jogStep, nullptr);
        jog.setJogStepZ(jogZStep, nullptr);
        jog.setGotoPosition(ToolPosition(goToX, goToY), nullptr);
        windowParts(*window).toolButtons().radiusEntry()->setValueInUnits(cornerRadius, QNumEntry::Millimetres);
        windowParts(*window).deviceSwitchSteps().apply();
        for (const auto& [refresh, run] : refreshes) {
            SCOPED_TRACE(refresh);
            run();
            ASSERT_EQ(controlUnits().mode, mode);
            for (const ShownBox& box : boxes()) {
                const double shown = box.shown();
                double nearest = std::numeric_limits<double>::max();
                for (double expected : box.expected())
                    nearest = std::abs(expected - shown) < std::abs(nearest - shown) ? expected : nearest;
                // Within the rounding of the box's last decimal.
                EXPECT_NEAR(shown, nearest, 0.5001 * std::pow(10.0, -box.decimals)) << box.name;
            }
        }
        // Return in an untouched box writes nothing back.
        for (QAbstractSpinBox* box : std::initializer_list<QAbstractSpinBox*>{
                 form().sbSpeed, form().sbInterval, form().sbSupportHeight, form().sbMaterialHeight}) {
            box->setFocus();
            QTest::keyClick(box, Qt::Key_Return);
        }
        EXPECT_FLOAT_EQ(layer()->ConstParams().speed, layerSpeed);
        EXPECT_FLOAT_EQ(layer()->ConstParams().interval, layerInterval);
        EXPECT_FLOAT_EQ(prefs->supportHeight(), supportHeight);
        EXPECT_FLOAT_EQ(currentDocument()->MaterialHeight, materialHeight);
    }
}
