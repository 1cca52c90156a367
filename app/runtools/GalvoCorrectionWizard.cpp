#include "runtools/GalvoCorrectionWizard.h"

#include "context/AppContext.h"
#include "context/MachineSession.h"
#include "context/ProjectSession.h"
#include "galvo/GalvoFieldSize.h"
#include "job/FrameAdvanced.h"
#include "job/JobRoad.h"
#include "messages/NoLaserNotice.h"
#include "prefs/Preferences.h"
#include "runtools/GalvoGuidePicture.h"
#include "widgets/GatedWizardPage.h"

#include "device/UserDevice.h"
#include "device/WorkspaceExtents.h"
#include "document/LayerUse.h"
#include "laser/framework/Protocol.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTimer>

#include <cmath>

namespace {

constexpr float wizardDefaultField = 300.0f;

QString fixedFour(float value)
{
    return QString::number(double(value), 'f', 4);
}

} // namespace

GalvoCorrectionWizard::GalvoCorrectionWizard(JobRoad& jobRoad, QWidget* parent)
    : QWizard(parent), road(jobRoad), driver(jobRoad.appContext().machine().driver())
{
    setObjectName(QStringLiteral("GalvoCorrectionWizard"));
    buildForm();
    QMetaObject::connectSlotsByName(this);
    setPixmap(QWizard::BackgroundPixmap, QPixmap(QStringLiteral(":/res/icons/logo-blur.png")));
    //: go to the next page
    setButtonText(QWizard::NextButton, tr("Next"));
    const UserDevice* device = road.appContext().currentDevice();
    fieldSize = std::round(driver && device ? device->Width : wizardDefaultField);
    fieldBefore = device ? device->Width : 0.0f;
    sbFieldSize->setValue(int(fieldSize));
    sbBoxSize->setValue(GalvoFieldSize::defaultBoxSize(fieldSize));
    // Everything marked or framed from here is in the neutral, uncorrected field.
    if (driver)
        driver->ResetFieldCorrection();
    setupOrientationIcons();
}

GalvoCorrectionWizard::~GalvoCorrectionWizard()
{
    calibration.clear();
    // A cancelled wizard leaves the driver with the correction the device stores.
    if (driver)
        driver->LoadDeviceSettings();
    recountLayerUse(road.appContext().document());
}

void GalvoCorrectionWizard::setupOrientationIcons()
{
    const QPixmap mark(QStringLiteral(":/res/graphics/OrientationDragon.png"));
    for (int index = 1; index < 8; ++index)
        orientButtons[size_t(index)]->setIcon(QIcon(GalvoGuidePicture::oriented(mark, index)));
}

int GalvoCorrectionWizard::orientationIndex() const
{
    for (int index = 0; index < 8; ++index)
        if (orientButtons[size_t(index)]->isChecked())
            return index;
    return 0;
}

void GalvoCorrectionWizard::on_sbFieldSize_valueChanged(int value)
{
    fieldSize = float(value);
    sbBoxSize->setValue(GalvoFieldSize::defaultBoxSize(fieldSize));
    setMarked(false);
}

void GalvoCorrectionWizard::on_sbBoxSize_valueChanged(int value)
{
    boxSize = float(value);
    setMarked(false); // a box of another size is marked again before it is measured
    lblBoxPercent->setText(tr("%1% of field.  (About 85% to 90% is ideal)")
                               .arg(QString::number(double(value) / double(fieldSize) * 100.0, 'f', 1)));
}

void GalvoCorrectionWizard::resetMeasurements()
{
    for (auto* boxes : {&hPoints, &vPoints})
        for (QDoubleSpinBox* box : *boxes)
            box->setValue(double(boxSize) * 0.5);
}

void GalvoCorrectionWizard::on_GalvoCorrectionWizard_currentIdChanged(int id)
{
    switch (id) {
    case SizePage:
        sbFieldSize->setFocus(Qt::OtherFocusReason);
        break;
    case SettingsPage:
        sbSpeed->setFocus(Qt::OtherFocusReason);
        resetMeasurements();
        break;
    case HorizontalPage:
    case VerticalPage: {
        const bool horizontal = id == HorizontalPage;
        QDoubleSpinBox* first = horizontal ? hPoints[0] : vPoints[0];
        first->setFocus(Qt::OtherFocusReason);
        first->selectAll();
        (horizontal ? lblMeasure_H : lblMeasure_V)
            ->setPixmap(GalvoGuidePicture::guide(
                horizontal ? GalvoGuidePicture::Guide::Horizontal : GalvoGuidePicture::Guide::Vertical,
                orientationIndex()));
        break;
    }
    case ResultsPage:
        computeCorrection();
        showResults();
        break;
    default:
        break;
    }
}

void GalvoCorrectionWizard::computeCorrection()
{
    auto h = [this](int k) { return hPoints[size_t(k - 1)]->value(); };
    auto v = [this](int k) { return vPoints[size_t(k - 1)]->value(); };
    solver.setup(fieldSize, boxSize / fieldSize);
    const QPointF points[3][3] = {{{-h(1), v(1)}, {-h(3), 0}, {-h(5), -v(4)}},
                                  {{0, v(2)}, {0, 0}, {0, -v(5)}},
                                  {{h(2), v(3)}, {h(4), 0}, {h(6), -v(6)}}};
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            solver.setMeasured(column, row, points[column][row]);
    solver.solve();
}

void GalvoCorrectionWizard::showResults()
{
    const int o = orientationIndex();
    const bool swap = o & GalvoGuidePicture::Swap;
    //: laser axis is reversed
    const QString reversed = tr("(reversed)");
    QString x = tr("X axis");
    QString y = tr("Y axis");
    if (o & GalvoGuidePicture::HorizontalMirror)
        x += QLatin1Char(' ') + reversed;
    if (o & GalvoGuidePicture::VerticalMirror)
        y += QLatin1Char(' ') + reversed;
    lblG1Axis->setText(swap ? y : x);
    lblG2Axis->setText(swap ? x : y);
    lblG1Bulge->setText(fixedFour(swap ? solver.bulgeY : solver.bulgeX));
    lblG1Trapezoid->setText(fixedFour(swap ? solver.trapezoidY : solver.trapezoidX));
    lblG2Bulge->setText(fixedFour(swap ? solver.bulgeX : solver.bulgeY));
    lblG2Trapezoid->setText(fixedFour(swap ? solver.trapezoidX : solver.trapezoidY));
    on_cbMaximizeArea_stateChanged(cbMaximizeArea->checkState());
}

GalvoCorrectionWizard::Results GalvoCorrectionWizard::results() const
{
    if (!cbMaximizeArea->isChecked())
        return {fieldSize, solver.scaleX, solver.scaleY};
    const GalvoFieldSize::Scaled maximized = GalvoFieldSize::maximized(fieldSize, solver.scaleX, solver.scaleY);
    return {maximized.field, maximized.scale1, maximized.scale2};
}

void GalvoCorrectionWizard::on_cbMaximizeArea_stateChanged(int)
{
    const Results r = results();
    const bool swap = orientationIndex() & GalvoGuidePicture::Swap;
    lblG1Scale->setText(QString::number(double(swap ? r.scaleY : r.scaleX) * 100.0, 'f', 4));
    lblG2Scale->setText(QString::number(double(swap ? r.scaleX : r.scaleY) * 100.0, 'f', 4));
    lblMaxField->setText(QString::number(double(r.field), 'g', 6));
    lblRecommended->setText(QString::number(double(solver.fieldSize), 'g', 6));
    const QString after = QString::number(double(r.field), 'g', 6);
    const QString field = r.field == fieldBefore
                              ? tr("The field size stays %1 mm.").arg(after)
                              : tr("The field size goes from %1 mm to %2 mm.")
                                    .arg(QString::number(double(fieldBefore), 'g', 6), after);
    lblChanges->setText(field + QLatin1Char(' ')
                        + tr("Galvo 1 and Galvo 2 take the axis, scale, bulge and trapezoid shown below."));
}

void GalvoCorrectionWizard::on_GalvoCorrectionWizard_finished(int result)
{
    if (result != 0 && road.appContext().currentDevice())
        applyResults();
}

void GalvoCorrectionWizard::applyResults()
{
    AppContext& context = road.appContext();
    UserDevice& device = *context.currentDevice();
    const Results r = results();
    device.Width = device.Height = r.field;
    const int o = orientationIndex();
    const bool swap = o & GalvoGuidePicture::Swap;
    QJsonObject& keys = device.Settings;
    keys.insert(QStringLiteral("Galvo_1_is_X"), !swap);
    keys.insert(QStringLiteral("Galvo_1_Sign"), (o & GalvoGuidePicture::HorizontalMirror) ? -1.0 : 1.0);
    keys.insert(QStringLiteral("Galvo_2_Sign"), (o & GalvoGuidePicture::VerticalMirror) ? -1.0 : 1.0);
    keys.insert(QStringLiteral("Galvo_1_Scale"), double(swap ? r.scaleY : r.scaleX));
    keys.insert(QStringLiteral("Galvo_1_Bulge"), double(swap ? solver.bulgeY : solver.bulgeX));
    keys.insert(QStringLiteral("Galvo_1_Trapezoid"), double(swap ? solver.trapezoidY : solver.trapezoidX));
    keys.insert(QStringLiteral("Galvo_2_Scale"), double(swap ? r.scaleX : r.scaleY));
    keys.insert(QStringLiteral("Galvo_2_Bulge"), double(swap ? solver.bulgeX : solver.bulgeY));
    keys.insert(QStringLiteral("Galvo_2_Trapezoid"), double(swap ? solver.trapezoidX : solver.trapezoidY));
    if (driver)
        driver->LoadDeviceSettings();
    // The window's settings event does not write the file: a crash before a
    // clean exit would lose the calibration.
    emit context.machine().deviceChanged();
    context.savePreferences();
}

bool GalvoCorrectionWizard::prepareCalibrationJob()
{
    return calibration.prepareCalibrationJob(boxSize, fieldSize,
                                             {.speed = float(sbSpeed->value()),
                                              .power = float(sbPower->value()),
                                              .frequencyKHz = float(sbFreq->value()),
                                              .qPulse = float(sbQPulse->value())});
}

// With no laser the wizard says so and stays on its page: nothing was marked to measure.
void GalvoCorrectionWizard::on_pbStart_clicked()
{
    if (noLaserConnected(driver, this))
        return;
    AppContext& context = road.appContext();
    Preferences* prefs = context.preferences();
    QCheckBox* cutSelected = road.cutSelectedBox();
    WorkspaceExtents& workspace = context.project().workspace();
    const WorkspaceExtents kept = workspace;
    const bool simpleMode = prefs && prefs->SimpleMode;
    const bool optimise = prefs && prefs->Optimize_OptimizeCuts;
    const bool selectedOnly = cutSelected && cutSelected->isChecked();
    const auto restore = qScopeGuard([&] {
        workspace.activeSize = kept.activeSize;
        workspace.workAreaSize = kept.workAreaSize;
        workspace.activeAreaSize = kept.activeAreaSize;
        if (prefs) {
            prefs->SimpleMode = simpleMode;
            prefs->Optimize_OptimizeCuts = optimise;
        }
        if (cutSelected)
            cutSelected->setChecked(selectedOnly);
    });
    if (prefs)
        prefs->SimpleMode = prefs->Optimize_OptimizeCuts = false;
    if (cutSelected)
        cutSelected->setChecked(false);
    // The pattern lies in the driver's nominal field, which spans the real one.
    const float side = GalvoCalibrationPattern::nominalField;
    workspace.activeSize = workspace.workAreaSize = workspace.activeAreaSize = Point2(side, side);
    if (prepareCalibrationJob() && markPattern())
        setMarked(true);
}

bool GalvoCorrectionWizard::markPattern()
{
    JobRequest job = road.request(JobType::Run);
    job.optimisation = JobOptimisation{};
    job.selectionOnly = false;
    job.askOver = this;
    return road.processJob(calibration.shapes(), calibration.jobBounds(), job);
}

void GalvoCorrectionWizard::setMarked(bool marked)
{
    if (!outputPage)
        return; // the form is still being built
    outputPage->setStepDone(marked);
    lblMarkFirst->setVisible(!marked);
}

void GalvoCorrectionWizard::on_pbStop_clicked()
{
    if (driver)
        driver->Stop();
}

void GalvoCorrectionWizard::on_pbFrame_clicked()
{
    if (!driver || noLaserConnected(driver, this) || !prepareCalibrationJob())
        return;
    bool startRequested = false;
    {
        FrameAdvanced framing(road, this);
        framing.driver = driver;
        framing.setShapes(calibration.shapes(), {});
        framing.configure(false, false, false, false, false);
        framing.setFrameMode(2);
        framing.frameToolLayersOnly();
        framing.startFraming();
        framing.exec();
        startRequested = framing.startRequested;
    }
    // The job starts once the framing dialog has gone, and the gate does not frame it again.
    if (startRequested)
        QTimer::singleShot(1, this, [this] {
            road.framingBeforeStart.startFramed([this] {
                on_pbStart_clicked();
                return true;
            });
        });
}
