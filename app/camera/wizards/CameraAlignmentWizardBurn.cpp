// The four-mark dialog's targets: loading them as the project, framing,
// burning with the job options the marks need, and the head moves.
#include "camera/wizards/CameraAlignmentWizard.h"

#include "context/AppContext.h"
#include "context/MachineSession.h"
#include "context/ProjectSession.h"
#include "files/ProjectFiles.h"
#include "job/JobFrame.h"
#include "job/JobRoad.h"
#include "messages/MessageBoxes.h"
#include "move/Core_MachineControl.h"
#include "prefs/Preferences.h"
#include "ui_CameraAlignmentWizard.h"

#include "base/DisplayUnits.h"
#include "base/RenderPreferences.h"
#include "cutsettings/CutSetting.h"
#include "cutsettings/LayerTables.h"
#include "device/WorkspaceExtents.h"
#include "document/ProjectDocument.h"
#include "job/JobSettings.h"
#include "laser/framework/Protocol.h"
#include "shapes/GroupShape.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QScopeGuard>

namespace {

const QString targetsResource = QStringLiteral(":/res/misc/alignmenttargets.qvpj");

// What a burn changes and puts back afterwards, each from its own value.
struct BurnSettings {
    bool optimizeCuts = false, cutPriority = false, showLaserPosition = false, simpleMode = false;
    bool innerToOuter = false, reduceTravel = false, reduceDirChanges = false, allowReverse = false,
         optimalEntry = false;
    int byLayer = 0, byGroup = 0, byPriority = 0;
    double supportHeight = 0.0;
    float materialHeight = 0.0f;
    bool cutSelected = false;
    int startFrom = JobSettings::AbsoluteCoords;
};

template <typename Target>
void exchange(Preferences& prefs, UIPrefs& project, Target&& apply)
{
    apply(prefs.Optimize_OptimizeCuts, prefs.Optimize_CutPriority, prefs.ShowLaserPosition, prefs.SimpleMode,
          project.Optimize_InnerToOuter, project.Optimize_ReduceTravel, project.Optimize_ReduceDirChanges,
          project.Optimize_AllowReverse, project.Optimize_OptimalEntryPoint, project.Optimize_ByLayer,
          project.Optimize_ByGroup, project.Optimize_ByPriority);
}

void remember(Preferences& prefs, UIPrefs& project, BurnSettings& s)
{
    exchange(prefs, project, [&](bool& a, bool& b, bool& c, bool& d, bool& e, bool& f, bool& g, bool& h, bool& i,
                                 int& j, int& k, int& l) {
        s.optimizeCuts = a, s.cutPriority = b, s.showLaserPosition = c, s.simpleMode = d;
        s.innerToOuter = e, s.reduceTravel = f, s.reduceDirChanges = g, s.allowReverse = h, s.optimalEntry = i;
        s.byLayer = j, s.byGroup = k, s.byPriority = l;
    });
}

void restore(Preferences& prefs, UIPrefs& project, const BurnSettings& s)
{
    exchange(prefs, project, [&](bool& a, bool& b, bool& c, bool& d, bool& e, bool& f, bool& g, bool& h, bool& i,
                                 int& j, int& k, int& l) {
        a = s.optimizeCuts, b = s.cutPriority, c = s.showLaserPosition, d = s.simpleMode;
        e = s.innerToOuter, f = s.reduceTravel, g = s.reduceDirChanges, h = s.allowReverse, i = s.optimalEntry;
        j = s.byLayer, k = s.byGroup, l = s.byPriority;
    });
}

// The order the marks burn best in: optimised, outer shapes last, entries chosen.
void force(Preferences& prefs, UIPrefs& project)
{
    exchange(prefs, project, [](bool& a, bool& b, bool& c, bool& d, bool& e, bool& f, bool& g, bool& h, bool& i,
                                int& j, int& k, int& l) {
        a = true, b = false, c = false, d = false;
        e = true, f = true, g = false, h = true, i = true;
        j = -1, k = -1, l = 0;
    });
}

void setLayer(int index, double power, double speed, bool air, float speedFactor)
{
    CutSetting* setting = layerSettingAt(index, false);
    if (!setting)
        return;
    SubLayer& params = setting->Params();
    params.minPower = params.maxPower = float(power);
    params.speed = float(speed) / speedFactor;
    params.runBlower = air;
}

} // namespace

bool CameraAlignmentWizard::loadTargets()
{
    if (!targetsLoaded) {
        if (!window.files || !window.files->closeProject())
            return false;
        window.files->newProject();
        ProjectDocument* document = context.document();
        QFile file(targetsResource);
        if (!document || !file.open(QIODevice::ReadOnly) || !document->LoadProject(file)) {
            qDebug() << "CameraAlignmentWizard: the alignment targets could not be read";
            return false;
        }
        document->modified = false;
        emit context.project().projectReplaced();
        emit context.project().repaintRequested();
    }
    ProjectDocument* document = context.document();
    Shape* first = document ? document->FirstShape() : nullptr;
    auto* group = first && first->GetType() == ShapeKind::Group ? static_cast<GroupShape*>(first) : nullptr;
    if (!group || group->next) {
        targetsLoaded = true;
        return true; // someone else's project: left as it is
    }
    if (window.setStartFrom)
        window.setStartFrom(JobSettings::AbsoluteCoords);
    const Point2 area = context.project().workspace().workAreaSize;
    const float sx = (deviceMirrorX() ? -1.0f : 1.0f) * targetScale();
    const float sy = (deviceMirrorY() ? -1.0f : 1.0f) * targetScale();
    group->SetTransform(XForm(sx, 0.0f, 0.0f, sy, area.x / 2.0f, area.y / 2.0f));
    group->Update();
    emit context.project().repaintRequested();
    targetsLoaded = true;
    return true;
}

void CameraAlignmentWizard::prepareTargetJob()
{
    loadTargets();
    const float speedFactor = context.machine().controlUnits().speedFactor;
    const bool air = ui->cbAirAssist->isChecked();
    setLayer(0, ui->sbFillPower->value(), ui->sbFillSpeed->value(), air, speedFactor);
    setLayer(1, ui->sbLinePower->value(), ui->sbLineSpeed->value(), air, speedFactor);
}

void CameraAlignmentWizard::on_pbFrame_clicked()
{
    prepareTargetJob();
    if (!window.road || !window.frame)
        return;
    QCheckBox* cutSelected = window.road->cutSelectedBox();
    const bool wasChecked = cutSelected && cutSelected->isChecked();
    const int startFrom = window.road->startFromMode();
    if (cutSelected)
        cutSelected->setChecked(false);
    if (window.setStartFrom)
        window.setStartFrom(JobSettings::AbsoluteCoords);
    window.frame->frameJob(Qt::NoModifier);
    if (cutSelected)
        cutSelected->setChecked(wasChecked);
    if (window.setStartFrom)
        window.setStartFrom(startFrom);
}

bool CameraAlignmentWizard::rotaryAllowsBurn()
{
    bool on = false;
    if (!driver || !driver->SupportsRotary() || !driver->GetRotaryEnabled(&on) || !on)
        return true;
    const QString title = tr("Rotary mode enabled");
    if (!showQuestionMessage(title, tr("You have rotary mode enabled. Would you like me to disable it?"), true, true,
                             this))
        return true;
    if (driver->SetRotaryEnabled(false))
        return true;
    showCriticalMessage(title, tr("Disabling of rotary mode did not work"), false, false, this);
    return false;
}

void CameraAlignmentWizard::on_pbStart_clicked()
{
    prepareTargetJob();
    burnTargets();
}

void CameraAlignmentWizard::burnTargets()
{
    Preferences* prefs = context.preferences();
    ProjectDocument* document = context.document();
    if (!prefs || !document || !window.road)
        return;
    BurnSettings saved;
    remember(*prefs, document->uiPrefs, saved);
    saved.supportHeight = window.supportHeight ? window.supportHeight->value() : 0.0;
    saved.materialHeight = document->MaterialHeight;
    QCheckBox* cutSelected = window.road->cutSelectedBox();
    saved.cutSelected = cutSelected && cutSelected->isChecked();
    saved.startFrom = window.road->startFromMode();
    if (!rotaryAllowsBurn())
        return;
    const auto putBack = qScopeGuard([&] {
        // The project may have been replaced meanwhile: only a live one is written.
        if (ProjectDocument* now = context.document(); now == document)
            restore(*prefs, document->uiPrefs, saved);
        if (window.supportHeight)
            window.supportHeight->setValue(saved.supportHeight);
        if (context.document() == document)
            document->MaterialHeight = saved.materialHeight;
        if (cutSelected)
            cutSelected->setChecked(saved.cutSelected);
        if (window.setStartFrom)
            window.setStartFrom(saved.startFrom);
    });
    force(*prefs, document->uiPrefs);
    if (window.setStartFrom)
        window.setStartFrom(JobSettings::AbsoluteCoords);
    if (window.supportHeight)
        window.supportHeight->setValue(ui->sbSupportHeight->value());
    document->MaterialHeight = float(ui->sbMatThickness->value()) / context.machine().controlUnits().distanceFactor;
    if (cutSelected)
        cutSelected->setChecked(false);
    window.road->confirmStart(this);
}

void CameraAlignmentWizard::on_pbStop_clicked()
{
    if (window.stop)
        window.stop();
}

void CameraAlignmentWizard::moveToBedPoint(int dx, int dy)
{
    if (!window.control)
        return;
    const Point2 area = context.project().workspace().workAreaSize;
    const float mx = deviceMirrorX() ? -float(dx) : float(dx);
    const float my = deviceMirrorY() ? -float(dy) : float(dy);
    Point2 target(mx * area.x / 2.0f + area.x / 2.0f, my * area.y / 2.0f + area.y / 2.0f);
    window.control->SetLaserPosition(target);
}

void CameraAlignmentWizard::jog(float dx, float dy)
{
    if (window.control)
        window.control->jogRelative(dx, dy, 0.0f);
}
