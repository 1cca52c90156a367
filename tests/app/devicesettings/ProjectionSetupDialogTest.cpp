#include "RotarySetupFixture.h"
#include "Screenshots.h"

#include "FakeGalvoDriver.h"

#include "devicesettings/ProjectionSetupDialog.h"

#include "undo/UndoGroup.h"
#include "undo/UndoHistory.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QRadioButton>
#include <QToolButton>

// The cylinder correction set-up over the galvo fake, loaded and saved as
// the command does: the defaults of a new driver, the pictures choosing axis
// and side, what OK and Cancel leave in the driver, and how Show Valid
// Boundary replaces its step in the history.

namespace {

class ProjectionSetupDialogTest : public RotarySetupFixture
{
protected:
    ProjectionSetupDialog& open()
    {
        dialog = std::make_unique<ProjectionSetupDialog>(&galvo, controlUnits());
        galvo.LoadCylinderCorrection(&dialog->enabled, &dialog->axis, &dialog->diameter, &dialog->mirrorDistance,
                                     &dialog->convex);
        dialog->history = &history;
        dialog->show();
        QCoreApplication::processEvents();
        return *dialog;
    }
    void TearDown() override
    {
        dialog.reset();
        RotarySetupFixture::TearDown();
    }
    // OK as the command takes it: the values go to the driver.
    void accept()
    {
        press(*dialog, QDialogButtonBox::Ok);
        ASSERT_EQ(dialog->result(), QDialog::Accepted);
        dialog->push_values();
        dialog.reset();
    }
    template <typename T = QWidget>
    T* find(const char* name) const { return child<T>(*dialog, name); }
    bool enabled(const char* name) const { return find(name)->isEnabled(); }
    bool checked(const char* name) const { return find<QAbstractButton>(name)->isChecked(); }
    QJsonObject ccKeys() const
    {
        QJsonObject keys;
        for (const char* name : {"ccAxis", "ccDiameter", "ccFocus", "ccConvex"})
            if (galvo.device.Settings.contains(QLatin1StringView(name)))
                keys.insert(QLatin1StringView(name), galvo.device.Settings.value(QLatin1StringView(name)));
        return keys;
    }

    FakeGalvoDriver galvo;
    UndoHistory history;
    std::unique_ptr<ProjectionSetupDialog> dialog;
};

const char* const dependentControls[] = {"pbUseX", "pbUseY", "rbUseX", "rbUseY", "pbConvex", "pbConcave",
                                         "rbConvex", "rbConcave", "sbFocus", "lblFocus", "sbDiameter",
                                         "lblDiameter", "pbShowValid"};

} // namespace

TEST_F(ProjectionSetupDialogTest, ANewDriverOpensOffOnXConvexWithItsLengths)
{
    struct Row {
        bool inches;
        const char* focus;
        const char* diameter;
        const char* label;
    } rows[] = {{false, "100.0", "50.0", "Mirror Distance (mm)"}, {true, "3.937", "1.969", "Mirror Distance (in)"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.inches);
        controlUnits().setMode(row.inches ? 2 : 0);
        open();
        if (!row.inches)
            saveScreenshot(*dialog, QStringLiteral("ProjectionSetupDialog"));
        EXPECT_EQ(dialog->windowTitle(), "Cylinder Correction Setup");
        EXPECT_FALSE(checked("cbEnable"));
        for (const char* name : dependentControls)
            EXPECT_FALSE(enabled(name)) << name;
        EXPECT_TRUE(checked("rbUseX"));
        EXPECT_TRUE(checked("rbConvex"));
        EXPECT_EQ(find<QDoubleSpinBox>("sbFocus")->cleanText(), row.focus);
        EXPECT_EQ(find<QDoubleSpinBox>("sbDiameter")->cleanText(), row.diameter);
        EXPECT_EQ(find<QLabel>("lblFocus")->text(), row.label);
        EXPECT_FALSE(find<QToolButton>("pbUseY")->icon().isNull());
        EXPECT_FALSE(find<QToolButton>("pbConcave")->icon().isNull());
        find<QCheckBox>("cbEnable")->setChecked(true);
        for (const char* name : dependentControls)
            EXPECT_TRUE(enabled(name)) << name;
        dialog.reset();
    }
}

TEST_F(ProjectionSetupDialogTest, ThePicturesChooseTheAxisAndTheSide)
{
    open();
    find<QCheckBox>("cbEnable")->setChecked(true);
    find<QToolButton>("pbUseY")->click();
    EXPECT_TRUE(checked("rbUseY"));
    EXPECT_FALSE(checked("rbUseX"));
    find<QToolButton>("pbConcave")->click();
    EXPECT_TRUE(checked("rbConcave"));
    find<QDoubleSpinBox>("sbDiameter")->setValue(80.0);
    accept();
    EXPECT_EQ(galvo.device.Settings.value("ccAxis").toInt(), 1);
    EXPECT_FALSE(galvo.device.Settings.value("ccConvex").toBool(true));
    EXPECT_EQ(galvo.device.Settings.value("ccDiameter").toDouble(), 80.0);
    EXPECT_TRUE(galvo.cylinderOn);
}

TEST_F(ProjectionSetupDialogTest, AnyOtherStoredAxisShowsYAndIsStoredAsOne)
{
    galvo.device.Settings.insert("ccAxis", 5);
    open();
    EXPECT_TRUE(checked("rbUseY"));
    accept();
    EXPECT_EQ(galvo.device.Settings.value("ccAxis").toInt(), 1);
}

TEST_F(ProjectionSetupDialogTest, CancelWritesTheValuesOfTheShow)
{
    open();
    press(*dialog, QDialogButtonBox::Cancel);
    const QJsonObject stored{{"ccAxis", 0}, {"ccDiameter", 50.0}, {"ccFocus", 100.0}, {"ccConvex", true}};
    EXPECT_EQ(ccKeys(), stored);
    EXPECT_FALSE(galvo.cylinderOn);
}

// The step drawn before is undone, then the new one pushed, which drops the
// old from the history: one step, one rectangle, never undone twice.
TEST_F(ProjectionSetupDialogTest, ShowValidBoundaryReplacesItsStep)
{
    int drawn = 0;
    int found = 0;
    QList<int> undone;
    struct Marker : UndoGroup {
        Marker(int id, QList<int>& undone) : id(id), undone(undone) {}
        void undo() override { undone << id; }
        int id;
        QList<int>& undone;
    };
    open();
    dialog->boundary.collectShapes = [](QList<Shape*>&) { return true; };
    dialog->boundary.findValidArea = [&](const QList<Shape*>&, Rect2& area) {
        ++found;
        area = Rect2(10, 0, 40, 110);
        return galvo.cylinderOn; // as the check answers: only with correction on
    };
    dialog->boundary.drawArea = [&](const Rect2&) {
        auto* step = new Marker(++drawn, undone);
        history.push(step);
        return step;
    };
    find<QCheckBox>("cbEnable")->setChecked(true);
    find<QPushButton>("pbShowValid")->click();
    find<QPushButton>("pbShowValid")->click();
    EXPECT_EQ(drawn, 2);
    EXPECT_EQ(undone, QList<int>{1});
    EXPECT_FALSE(history.canRedo());
    ASSERT_TRUE(history.canUndo());
    history.undo();
    EXPECT_FALSE(history.canUndo());
    EXPECT_EQ(undone, (QList<int>{1, 2}));
    // With correction off nothing is drawn, but the shown values reach the
    // driver (the button is disabled then: its slot runs alone).
    find<QDoubleSpinBox>("sbFocus")->setValue(200.0);
    find<QCheckBox>("cbEnable")->setChecked(false);
    QMetaObject::invokeMethod(dialog.get(), "on_pbShowValid_clicked");
    EXPECT_EQ(found, 3);
    EXPECT_EQ(drawn, 2);
    EXPECT_EQ(galvo.device.Settings.value("ccFocus").toDouble(), 200.0);
    press(*dialog, QDialogButtonBox::Cancel);
    EXPECT_EQ(galvo.device.Settings.value("ccFocus").toDouble(), 100.0);
}

TEST_F(ProjectionSetupDialogTest, NothingToOutputChangesNothing)
{
    open();
    bool asked = false;
    dialog->boundary.collectShapes = [&](QList<Shape*>&) { return !(asked = true); };
    dialog->boundary.findValidArea = [](const QList<Shape*>&, Rect2&) { return true; };
    dialog->boundary.drawArea = [](const Rect2&) -> UndoGroup* {
        ADD_FAILURE() << "drawn without shapes";
        return nullptr;
    };
    find<QCheckBox>("cbEnable")->setChecked(true);
    find<QPushButton>("pbShowValid")->click();
    EXPECT_TRUE(asked);
    EXPECT_EQ(galvo.count("SaveCylinderCorrection"), 0);
    EXPECT_TRUE(ccKeys().isEmpty());
}
