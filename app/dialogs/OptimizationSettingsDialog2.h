#pragma once

#include <QDialog>
#include <QList>

class ProjectSession;
class UIPrefs;
namespace Ui {
class OptimizationSettingsDialog2;
}

// "Cut Optimization Settings": which ordering criteria apply and in which
// order, and the optimisation flags of the current project. Accepting stores
// into the project's record (and the preference Optimize_OptimizeCuts), and a
// change of the record reaches the project session's followers;
// "Set as Defaults" stores into the preferences; "Reset to Defaults" loads
// them again (with Shift: the built-in defaults).
class OptimizationSettingsDialog2 : public QDialog
{
    Q_OBJECT
public:
    // Criterion codes of the ordering list.
    enum Criterion : qint32 { ByGroup = 0, ByLayer = 1, ByPriority = 2 };

    // Edits prefs (the current document's record), which must outlive the dialog.
    OptimizationSettingsDialog2(UIPrefs& prefs, ProjectSession& project, QWidget* parent = nullptr);
    ~OptimizationSettingsDialog2() override;

    const QList<qint32>& orderList() const { return order; }
    // What "Reset to Defaults" does: the preferences' values, or with builtIn
    // (Shift held) the program's own. The check box that enables optimising
    // keeps its state.
    void resetToDefaults(bool builtIn);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private slots:
    void on_OptimizationSettingsDialog2_accepted();
    void on_pbOrderByGroup_clicked();
    void on_pbOrderByLayer_clicked();
    void on_pbOrderByPriority_clicked();
    void on_pbRemove_clicked();
    void on_cbByDirection_stateChanged(int state);
    void on_cbChooseBestStart_stateChanged(int state);
    void on_pbSetAsDefaults_clicked();
    void on_pbResetToDefaults_clicked();
    void on_cbHideBacklash_stateChanged(int state);
    void on_cbRemoveOverlaps_stateChanged(int state);
    // Also does the work of a check-state slot, which this toolkit version
    // cannot connect (the box has no such signal).
    void on_cbEnableOptimizing_stateChanged(int state);

private:
    // The values the dialog edits, whichever store they come from or go to.
    struct Values {
        int byLayer, byGroup, byPriority, direction;
        bool innerToOuter, byDirection, reduceTravel, hideBacklash, reduceDirChanges, optimalEntry, chooseCorners,
            allowReverse, removeOverlaps;
        float overlapDist;
    };
    static Values valuesOf(const UIPrefs& prefs);
    static Values preferenceValues();
    static Values builtInValues();
    void load(const Values& v);
    Values current() const;
    void addOrPromote(qint32 code);
    void clearOrder();
    int positionOf(qint32 code) const { return int(order.indexOf(code)); }

    Ui::OptimizationSettingsDialog2* ui;
    UIPrefs& prefs;
    ProjectSession& project;
    QList<qint32> order;
};
