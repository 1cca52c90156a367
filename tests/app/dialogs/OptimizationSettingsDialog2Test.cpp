#include "dialogs/OptimizationSettingsDialog2.h"

#include "context/ProjectSession.h"
#include "document/ProjectPreferences.h"
#include "document/UIPrefs.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

class OptimizationDialogTest : public ::testing::Test
{
protected:
    void SetUp() override { setProjectPreferences(nullptr); }
    void TearDown() override { setProjectPreferences(nullptr); }

    template <typename T = QWidget>
    static T* child(QWidget& dialog, const char* name)
    {
        T* w = dialog.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    static QStringList items(QWidget& dialog)
    {
        QStringList texts;
        auto* list = child<QListWidget>(dialog, "lwOpts");
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text();
        return texts;
    }
    static void click(QWidget& dialog, const char* name) { child<QAbstractButton>(dialog, name)->click(); }
    static void accept(QWidget& dialog)
    {
        child<QDialogButtonBox>(dialog, "buttonBox")->button(QDialogButtonBox::Ok)->click();
    }

    ProjectSession project{SessionState::Own};
};

} // namespace

TEST_F(OptimizationDialogTest, LoadsOrderingFromTheProject)
{
    UIPrefs prefs;
    prefs.Optimize_ByLayer = 0;
    prefs.Optimize_ByGroup = 0;
    prefs.Optimize_ByPriority = -1;
    OptimizationSettingsDialog2 dialog(prefs, project);
    EXPECT_EQ(dialog.windowTitle(), "Cut Optimization Settings");
    EXPECT_EQ(items(dialog), (QStringList{"Order by Layer", "Order by Group"}));
    EXPECT_EQ(dialog.orderList(), (QList<qint32>{1, 0}));
    EXPECT_EQ(child<QListWidget>(dialog, "lwOpts")->item(1)->data(Qt::UserRole).toInt(), 0);
    EXPECT_TRUE(child<QRadioButton>(dialog, "rbTopDown")->isChecked());
    EXPECT_FALSE(child(dialog, "rbTopDown")->isEnabled()); // direction order off
}

TEST_F(OptimizationDialogTest, OrderButtonsAndRemove)
{
    UIPrefs prefs; // layer, then priority
    OptimizationSettingsDialog2 dialog(prefs, project);
    click(dialog, "pbOrderByPriority");
    EXPECT_EQ(items(dialog), (QStringList{"Order by Priority", "Order by Layer"}));
    click(dialog, "pbOrderByGroup");
    EXPECT_EQ(items(dialog), (QStringList{"Order by Priority", "Order by Layer", "Order by Group"}));

    auto* list = child<QListWidget>(dialog, "lwOpts");
    list->setCurrentRow(-1);
    click(dialog, "pbRemove");
    EXPECT_EQ(dialog.orderList().size(), 3);
    list->setCurrentRow(1);
    click(dialog, "pbRemove");
    EXPECT_EQ(dialog.orderList(), (QList<qint32>{2, 0}));
    EXPECT_EQ(items(dialog), (QStringList{"Order by Priority", "Order by Group"}));

    QSignalSpy changes(&project, &ProjectSession::shapesAddedRemoved);
    accept(dialog);
    EXPECT_EQ(prefs.Optimize_ByPriority, 0);
    EXPECT_EQ(prefs.Optimize_ByGroup, 1);
    EXPECT_EQ(prefs.Optimize_ByLayer, -1);
    EXPECT_EQ(changes.count(), 1);
}

TEST_F(OptimizationDialogTest, AcceptWithoutChangesSendsNothing)
{
    UIPrefs prefs;
    OptimizationSettingsDialog2 dialog(prefs, project);
    child<QCheckBox>(dialog, "cbEnableOptimizing")->setChecked(false);
    QSignalSpy changes(&project, &ProjectSession::shapesAddedRemoved);
    accept(dialog);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_FALSE(projectPreferences().boolValue("Optimize_OptimizeCuts"));
}

TEST_F(OptimizationDialogTest, DependentControls)
{
    UIPrefs prefs;
    prefs.Optimize_ReduceTravel = false;
    prefs.Optimize_AllowReverse = false;
    OptimizationSettingsDialog2 dialog(prefs, project);
    auto* backlash = child<QCheckBox>(dialog, "cbHideBacklash");
    const char* forced[] = {"cbReduceTravel", "cbChooseBestStart", "cbChooseCorners", "cbChooseBestDirection"};
    backlash->setChecked(true);
    for (const char* name : forced) {
        EXPECT_TRUE(child<QCheckBox>(dialog, name)->isChecked()) << name;
        EXPECT_FALSE(child(dialog, name)->isEnabled()) << name;
    }
    backlash->setChecked(false);
    for (const char* name : forced) {
        EXPECT_TRUE(child<QCheckBox>(dialog, name)->isChecked()) << name;
        EXPECT_TRUE(child(dialog, name)->isEnabled()) << name;
    }

    child<QCheckBox>(dialog, "cbRemoveOverlaps")->setChecked(true);
    EXPECT_TRUE(child(dialog, "sbOverlapDist")->isEnabled());
    child<QCheckBox>(dialog, "cbByDirection")->setChecked(true);
    EXPECT_TRUE(child(dialog, "rbRightToLeft")->isEnabled());
    child<QCheckBox>(dialog, "cbChooseBestStart")->setChecked(false);
    EXPECT_FALSE(child(dialog, "cbChooseCorners")->isEnabled());

    child<QCheckBox>(dialog, "cbEnableOptimizing")->setChecked(false);
    for (const char* name : {"grpOrders", "grpFlags", "pbSetAsDefaults", "pbResetToDefaults", "pbRemove"})
        EXPECT_FALSE(child(dialog, name)->isEnabled()) << name;
}

TEST_F(OptimizationDialogTest, DefaultsStoreAndReset)
{
    UIPrefs prefs;
    OptimizationSettingsDialog2 dialog(prefs, project);
    child<QCheckBox>(dialog, "cbRemoveOverlaps")->setChecked(true);
    child<QDoubleSpinBox>(dialog, "sbOverlapDist")->setValue(0.5);
    child<QRadioButton>(dialog, "rbLeftToRight")->setChecked(true);
    click(dialog, "pbOrderByGroup");
    click(dialog, "pbSetAsDefaults");
    ProjectPreferences& p = projectPreferences();
    EXPECT_TRUE(p.boolValue("Optimize_RemoveOverlaps"));
    EXPECT_FLOAT_EQ(p.floatValue("Optimize_OverlapDist"), 0.5f);
    EXPECT_EQ(p.intValue("Optimize_WhichDirection"), 2);
    EXPECT_EQ(p.intValue("Optimize_ByGroup"), 2);
    EXPECT_TRUE(prefs.equals(UIPrefs(prefs))); // the project is untouched
    EXPECT_FALSE(prefs.Optimize_RemoveOverlaps);

    // Plain reset loads the stored defaults.
    UIPrefs other;
    other.Optimize_RemoveOverlaps = false;
    OptimizationSettingsDialog2 second(other, project);
    EXPECT_FALSE(child<QCheckBox>(second, "cbRemoveOverlaps")->isChecked());
    click(second, "pbResetToDefaults");
    EXPECT_TRUE(child<QCheckBox>(second, "cbRemoveOverlaps")->isChecked());
    EXPECT_EQ(items(second), (QStringList{"Order by Layer", "Order by Priority", "Order by Group"}));

    // Shift: the built-in defaults, whatever the preferences hold.
    second.resetToDefaults(true);
    EXPECT_FALSE(child<QCheckBox>(second, "cbRemoveOverlaps")->isChecked());
    EXPECT_FALSE(child(second, "sbOverlapDist")->isEnabled());
    EXPECT_EQ(items(second), (QStringList{"Order by Layer", "Order by Priority"}));
}
