#include "dialogs/OptimizationSettingsDialog2.h"

#include "ui_OptimizationSettingsDialog2.h"

#include "base/Core_Docs.h"
#include "context/ProjectSession.h"
#include "document/ProjectDocument.h"
#include "document/ProjectPreferences.h"
#include "document/UIPrefs.h"

#include <QApplication>
#include <QKeyEvent>

namespace {

QString itemText(qint32 code)
{
    switch (code) {
    case OptimizationSettingsDialog2::ByGroup:
        return OptimizationSettingsDialog2::tr("Order by Group");
    case OptimizationSettingsDialog2::ByLayer:
        return OptimizationSettingsDialog2::tr("Order by Layer");
    default:
        return OptimizationSettingsDialog2::tr("Order by Priority");
    }
}

// The preference keys the dialog reads and writes, in the fields' order.
const char* const intKeys[] = {"Optimize_ByLayer", "Optimize_ByGroup", "Optimize_ByPriority", "Optimize_WhichDirection"};

int prefInt(const char* key)
{
    return projectPreferences().intValue(QString::fromLatin1(key));
}

bool prefBool(const char* key)
{
    return projectPreferences().boolValue(QString::fromLatin1(key));
}

void setPref(const char* key, const QVariant& value)
{
    projectPreferences().setValue(QString::fromLatin1(key), value);
}

} // namespace

OptimizationSettingsDialog2::OptimizationSettingsDialog2(UIPrefs& edited, ProjectSession& project, QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::OptimizationSettingsDialog2)
    , prefs(edited)
    , project(project)
{
    ui->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    ui->cbEnableOptimizing->setChecked(prefBool("Optimize_OptimizeCuts"));
    load(valuesOf(prefs));
    resize(sizeHint());
}

OptimizationSettingsDialog2::~OptimizationSettingsDialog2()
{
    delete ui;
}

OptimizationSettingsDialog2::Values OptimizationSettingsDialog2::valuesOf(const UIPrefs& p)
{
    return {p.Optimize_ByLayer,          p.Optimize_ByGroup,        p.Optimize_ByPriority,
            p.Optimize_WhichDirection,   p.Optimize_InnerToOuter,   p.Optimize_ByDirection,
            p.Optimize_ReduceTravel,     p.Optimize_HideBacklash,   p.Optimize_ReduceDirChanges,
            p.Optimize_OptimalEntryPoint, p.Optimize_ChooseCorners, p.Optimize_AllowReverse,
            p.Optimize_RemoveOverlaps,   p.Optimize_OverlapDist};
}

OptimizationSettingsDialog2::Values OptimizationSettingsDialog2::preferenceValues()
{
    return {prefInt(intKeys[0]),
            prefInt(intKeys[1]),
            prefInt(intKeys[2]),
            prefInt(intKeys[3]),
            prefBool("Optimize_InnerToOuter"),
            prefBool("Optimize_ByDirection"),
            prefBool("Optimize_ReduceTravel"),
            prefBool("Optimize_HideBacklash"),
            prefBool("Optimize_ReduceDirChanges"),
            prefBool("Optimize_OptimalEntryPoint"),
            prefBool("Optimize_ChooseCorners"),
            prefBool("Optimize_AllowReverse"),
            prefBool("Optimize_RemoveOverlaps"),
            projectPreferences().floatValue(QStringLiteral("Optimize_OverlapDist"))};
}

OptimizationSettingsDialog2::Values OptimizationSettingsDialog2::builtInValues()
{
    // Layer, then priority; group not used.
    return {0, -1, 1, 0, true, false, true, false, false, false, false, true, false, 0.025f};
}

void OptimizationSettingsDialog2::load(const Values& v)
{
    clearOrder();
    for (int i = 0; i < 3; ++i) {
        if (v.byLayer == i)
            addOrPromote(ByLayer);
        if (v.byGroup == i)
            addOrPromote(ByGroup);
        if (v.byPriority == i)
            addOrPromote(ByPriority);
    }
    ui->cbInnerToOuter->setChecked(v.innerToOuter);
    ui->cbByDirection->setChecked(v.byDirection);
    ui->cbReduceTravel->setChecked(v.reduceTravel);
    ui->cbReduceDirectionChanges->setChecked(v.reduceDirChanges);
    ui->cbChooseBestStart->setChecked(v.optimalEntry);
    ui->cbChooseCorners->setChecked(v.chooseCorners);
    ui->cbChooseBestDirection->setChecked(v.allowReverse);
    ui->cbRemoveOverlaps->setChecked(v.removeOverlaps);
    ui->sbOverlapDist->setValue(v.overlapDist);
    QRadioButton* radios[] = {ui->rbTopDown, ui->rbBottomUp, ui->rbLeftToRight, ui->rbRightToLeft};
    if (v.direction >= 0 && v.direction < 4)
        radios[v.direction]->setChecked(true);
    ui->cbChooseCorners->setEnabled(v.optimalEntry);
    for (QRadioButton* r : radios)
        r->setEnabled(v.byDirection);
    ui->lblOverlapDist->setEnabled(v.removeOverlaps);
    ui->sbOverlapDist->setEnabled(v.removeOverlaps);
    // Last, so that its forcing applies on top of the loaded values.
    ui->cbHideBacklash->setChecked(v.hideBacklash);
    if (v.hideBacklash) // no signal when the box was checked already
        on_cbHideBacklash_stateChanged(Qt::Checked);
}

OptimizationSettingsDialog2::Values OptimizationSettingsDialog2::current() const
{
    int direction = 0;
    if (ui->rbBottomUp->isChecked())
        direction = 1;
    else if (ui->rbLeftToRight->isChecked())
        direction = 2;
    else if (ui->rbRightToLeft->isChecked())
        direction = 3;
    return {positionOf(ByLayer),
            positionOf(ByGroup),
            positionOf(ByPriority),
            direction,
            ui->cbInnerToOuter->isChecked(),
            ui->cbByDirection->isChecked(),
            ui->cbReduceTravel->isChecked(),
            ui->cbHideBacklash->isChecked(),
            ui->cbReduceDirectionChanges->isChecked(),
            ui->cbChooseBestStart->isChecked(),
            ui->cbChooseCorners->isChecked(),
            ui->cbChooseBestDirection->isChecked(),
            ui->cbRemoveOverlaps->isChecked(),
            float(ui->sbOverlapDist->value())};
}

void OptimizationSettingsDialog2::clearOrder()
{
    order.clear();
    ui->lwOpts->clear();
}

void OptimizationSettingsDialog2::addOrPromote(qint32 code)
{
    const int p = positionOf(code);
    if (p < 0) {
        order.append(code);
        auto* item = new QListWidgetItem(itemText(code), ui->lwOpts);
        item->setData(Qt::UserRole, code);
        return;
    }
    order.move(p, 0);
    ui->lwOpts->insertItem(0, ui->lwOpts->takeItem(p));
}

void OptimizationSettingsDialog2::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        Core_Docs::openDocs(QStringLiteral("Optimization"));
        return;
    }
    QDialog::keyPressEvent(event);
}

void OptimizationSettingsDialog2::on_OptimizationSettingsDialog2_accepted()
{
    const UIPrefs before(prefs);
    setPref("Optimize_OptimizeCuts", ui->cbEnableOptimizing->isChecked());
    const Values v = current();
    prefs.Optimize_ByLayer = v.byLayer;
    prefs.Optimize_ByGroup = v.byGroup;
    prefs.Optimize_ByPriority = v.byPriority;
    prefs.Optimize_WhichDirection = v.direction;
    prefs.Optimize_InnerToOuter = v.innerToOuter;
    prefs.Optimize_ByDirection = v.byDirection;
    prefs.Optimize_ReduceTravel = v.reduceTravel;
    prefs.Optimize_HideBacklash = v.hideBacklash;
    prefs.Optimize_ReduceDirChanges = v.reduceDirChanges;
    prefs.Optimize_OptimalEntryPoint = v.optimalEntry;
    prefs.Optimize_ChooseCorners = v.chooseCorners;
    prefs.Optimize_AllowReverse = v.allowReverse;
    prefs.Optimize_RemoveOverlaps = v.removeOverlaps;
    prefs.Optimize_OverlapDist = v.overlapDist;
    if (!before.equals(prefs)) {
        if (ProjectDocument* document = project.document(); document && &document->uiPrefs == &prefs)
            document->markChanged();
        emit project.shapesAddedRemoved();
    }
}

void OptimizationSettingsDialog2::on_pbOrderByGroup_clicked()
{
    addOrPromote(ByGroup);
}

void OptimizationSettingsDialog2::on_pbOrderByLayer_clicked()
{
    addOrPromote(ByLayer);
}

void OptimizationSettingsDialog2::on_pbOrderByPriority_clicked()
{
    addOrPromote(ByPriority);
}

void OptimizationSettingsDialog2::on_pbRemove_clicked()
{
    const int row = ui->lwOpts->currentRow();
    if (row < 0 || row >= order.size())
        return;
    delete ui->lwOpts->takeItem(row);
    order.removeAt(row);
}

void OptimizationSettingsDialog2::on_cbByDirection_stateChanged(int state)
{
    for (QRadioButton* r : {ui->rbTopDown, ui->rbBottomUp, ui->rbLeftToRight, ui->rbRightToLeft})
        r->setEnabled(state != 0);
}

void OptimizationSettingsDialog2::on_cbChooseBestStart_stateChanged(int state)
{
    ui->cbChooseCorners->setEnabled(state != 0);
}

void OptimizationSettingsDialog2::on_pbSetAsDefaults_clicked()
{
    const Values v = current();
    setPref(intKeys[0], v.byLayer);
    setPref(intKeys[1], v.byGroup);
    setPref(intKeys[2], v.byPriority);
    setPref(intKeys[3], v.direction);
    setPref("Optimize_InnerToOuter", v.innerToOuter);
    setPref("Optimize_ByDirection", v.byDirection);
    setPref("Optimize_ReduceTravel", v.reduceTravel);
    setPref("Optimize_HideBacklash", v.hideBacklash);
    setPref("Optimize_ReduceDirChanges", v.reduceDirChanges);
    setPref("Optimize_OptimalEntryPoint", v.optimalEntry);
    setPref("Optimize_ChooseCorners", v.chooseCorners);
    setPref("Optimize_AllowReverse", v.allowReverse);
    setPref("Optimize_RemoveOverlaps", v.removeOverlaps);
    setPref("Optimize_OverlapDist", v.overlapDist);
}

void OptimizationSettingsDialog2::on_pbResetToDefaults_clicked()
{
    resetToDefaults(QApplication::keyboardModifiers() & Qt::ShiftModifier);
}

void OptimizationSettingsDialog2::resetToDefaults(bool builtIn)
{
    load(builtIn ? builtInValues() : preferenceValues());
}

void OptimizationSettingsDialog2::on_cbHideBacklash_stateChanged(int state)
{
    QCheckBox* forced[] = {ui->cbReduceTravel, ui->cbChooseBestStart, ui->cbChooseCorners, ui->cbChooseBestDirection};
    for (QCheckBox* box : forced) {
        if (state != 0)
            box->setChecked(true);
        box->setEnabled(state == 0);
    }
}

void OptimizationSettingsDialog2::on_cbRemoveOverlaps_stateChanged(int state)
{
    ui->lblOverlapDist->setEnabled(state != 0);
    ui->sbOverlapDist->setEnabled(state != 0);
}

void OptimizationSettingsDialog2::on_cbEnableOptimizing_stateChanged(int state)
{
    const bool on = state != 0;
    for (QWidget* w : std::initializer_list<QWidget*>{ui->grpOrders, ui->pbOrderByLayer, ui->pbOrderByGroup,
                                                      ui->pbOrderByPriority, ui->pbRemove, ui->grpFlags,
                                                      ui->pbResetToDefaults, ui->pbSetAsDefaults})
        w->setEnabled(on);
}
