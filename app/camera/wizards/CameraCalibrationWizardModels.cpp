// The lens calibration wizard's models: the three fits of the captured views,
// the preselection and scores, reframing, the preview of a model on the
// camera and the stored calibration.

#include "camera/wizards/CameraCalibrationWizard.h"

#include "ui_CameraCalibrationWizard.h"

#include "messages/MessageBoxes.h"

#include "base/TaskQueue.h"
#include "device/CameraReproject.h"
#include "device/HeldOutError.h"
#include "device/LensAcceptance.h"
#include "player/StreamPlayer.h"
#include "widgets/VisionMarkersInteractionLayer.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProgressBar>
#include <QSignalBlocker>

#include <algorithm>
#include <any>
#include <atomic>

namespace {

constexpr float failedScoreError = 9000.0f;
// A later model must predict the left-out captures at least 2 % better.
constexpr float clearlyBetterShare = 0.98f;
constexpr int unframedSlider = 50;
constexpr std::array<const char*, 3> modelNames = {"standard", "extended", "fisheye"};

} // namespace

QString CameraCalibrationWizard::scoreText(float error)
{
    if (error > failedScoreError)
        return QStringLiteral("0%");
    if (error == 0.0f)
        return QStringLiteral("-");
    const float score = 1.0f / (1.0f + 0.4f * error) * 100.0f;
    return QStringLiteral("%1%").arg(int(score));
}

CameraCalibrationWizard::Model CameraCalibrationWizard::preselect(const std::array<const CameraReproject*, 3>& models)
{
    // Only a kept fit can be stored, and only its error on captures it was
    // not fitted to tells which lens model describes the lens: a later model
    // replaces an earlier one only when clearly better, since its in-sample
    // error is lower anyway and ties are noise.
    Model best = Model::Standard;
    std::optional<float> bestError;
    for (size_t i = 0; i < models.size(); ++i) {
        const CameraReproject* fit = models[i];
        if (!fit || !fit->isCalibrated || fit->heldOutError <= 0.0f)
            continue;
        if (!bestError || fit->heldOutError < *bestError * clearlyBetterShare) {
            best = Model(i);
            bestError = fit->heldOutError;
        }
    }
    return best;
}

bool CameraCalibrationWizard::runFits()
{
    QPointer<CameraCalibrationWizard> self(this);
    setBusy(true);
    const bool go = confirmCaptureCount() && self && fitModels();
    if (!self)
        return false;
    setBusy(false);
    return go;
}

void CameraCalibrationWizard::refuseFits(const std::array<std::shared_ptr<CameraReproject>, 3>& results)
{
    // Captures that do not pin the lens down are the cause whenever one fit
    // says so: a fit that fails on them, or a lens that cannot exist, follows.
    const auto aboutPoses = isPoseRefusal;
    const bool posesLack = std::any_of(results.begin(), results.end(), [&](const auto& fit) { return aboutPoses(fit->refusal); });
    QStringList reasons;
    for (const auto& fit : results) {
        const QString reason = lensRefusalText(fit->refusal);
        if (!reason.isEmpty() && !reasons.contains(reason) && (!posesLack || aboutPoses(fit->refusal)))
            reasons << reason;
    }
    showWarningMessage(tr("Calibration Refused"),
                       tr("None of the lens models can be trusted with these captures:\n\n%1\n\nChange the "
                          "captures, then press Next again.")
                           .arg(reasons.join(QLatin1Char('\n'))),
                       false, false, this);
}

bool CameraCalibrationWizard::confirmCaptureCount()
{
    if (captureCount < 1 || captureCount >= guidedCaptureCount)
        return true;
    return showWarningMessage(tr("Low Capture Count"),
                              tr("You have only captured %1 image(s). At least %2 captures from different positions "
                                 "are recommended for good calibration results.\n\nContinue anyway?")
                                  .arg(captureCount)
                                  .arg(guidedCaptureCount),
                              true, false, this);
}

bool CameraCalibrationWizard::fitModels()
{
    if (!latestJob || captureCount <= 0) {
        ui->chooseScoreValue->setText(QStringLiteral("-"));
        return true;
    }
    // The captures' own size: every capture was taken at it (a frame of
    // another size arriving since says nothing about them).
    QPointer<CameraCalibrationWizard> self(this);
    const std::array<std::shared_ptr<CameraReproject>, 3> results = runModelFits();
    if (!self || !results[0])
        return false;
    if (std::none_of(results.begin(), results.end(), [](const auto& fit) { return fit->isCalibrated; })) {
        refuseFits(results);
        return false; // the user changes the captures
    }
    presentModels(results[0], results[1], results[2]);
    return true;
}

std::array<std::shared_ptr<CameraReproject>, 3> CameraCalibrationWizard::runModelFits()
{
    using Fits = std::array<std::shared_ptr<CameraReproject>, 3>;
    const auto captured = std::make_shared<const CameraReproject>(*views);
    const auto done = std::make_shared<std::atomic<int>>(0);
    ui->fitProgress->show();
    ui->fitProgress->setRange(0, int(modelNames.size()) * fitModelSteps(*captured));
    ui->fitProgress->setValue(0);
    QPointer<CameraCalibrationWizard> self(this);
    QEventLoop loop;
    connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
    // Each fit done is told to the bar through the wizard's event queue; the
    // wizard outlives the work (its destructor waits for the queue's job).
    QProgressBar* bar = ui->fitProgress;
    const auto tell = [this, bar, done] {
        const int count = ++*done;
        QMetaObject::invokeMethod(
            this, [bar, count] { bar->setValue(std::max(bar->value(), count)); }, Qt::QueuedConnection);
    };
    Fits results;
    bool finished = false;
    taskQueue->enqueue(
        [captured, tell]() -> std::any {
            Fits fits;
            for (size_t i = 0; i < fits.size(); ++i) {
                QElapsedTimer timer;
                timer.start();
                fits[i] = fitModel(*captured, Model(i), tell);
                qDebug().noquote() << QStringLiteral("CAMERA_CALIBRATION: %1 calibration in").arg(QLatin1String(modelNames[i]))
                                   << timer.elapsed() << "ms";
            }
            return fits;
        },
        // Not called once the wizard is being destroyed: the queue goes first.
        [&results, &finished, &loop](std::any result, bool, quint32) {
            if (result.has_value())
                results = std::any_cast<Fits>(result);
            finished = true;
            loop.quit();
        });
    if (!finished)
        loop.exec();
    if (!self)
        return {};
    ui->fitProgress->hide();
    return results;
}

int CameraCalibrationWizard::fitModelSteps(const CameraReproject& captured)
{
    return 1 + heldOutFoldCount(captured);
}

std::shared_ptr<CameraReproject> CameraCalibrationWizard::fitModel(const CameraReproject& captured, Model which,
                                                                   const std::function<void()>& step)
{
    auto fit = std::make_shared<CameraReproject>(captured);
    fit->isFisheye = which == Model::Fisheye;
    if (which == Model::Extended)
        fit->calibrationFlags = extendedModelFlags;
    fit->calibrateCapturedViews();
    if (step)
        step();
    if (!fit->isCalibrated) {
        // The folds are not run: the bar counts them done.
        for (int k = 0; step && k < heldOutFoldCount(captured); ++k)
            step();
        return fit;
    }
    fit->heldOutError = float(heldOutCaptureError(*fit, step));
    if (fit->heldOutError >= CameraReproject::failedRunError)
        fit->refusal = LensRefusal::UnstableFit;
    else
        fit->refusal = judgePrediction(fit->heldOutError, fit->avgReprojectionError);
    fit->isCalibrated = fit->refusal == LensRefusal::None;
    return fit;
}

QAbstractButton* CameraCalibrationWizard::buttonOf(Model which) const
{
    switch (which) {
    case Model::Extended:
        return ui->rbExtended;
    case Model::Fisheye:
        return ui->rbFisheye;
    default:
        return ui->rbStandard;
    }
}

void CameraCalibrationWizard::presentModels(std::shared_ptr<CameraReproject> standard,
                                            std::shared_ptr<CameraReproject> extended,
                                            std::shared_ptr<CameraReproject> fisheye)
{
    fits = {std::move(standard), std::move(extended), std::move(fisheye)};
    const Model choice = preselect({fits[0].get(), fits[1].get(), fits[2].get()});
    for (size_t i = 0; i < fits.size(); ++i) {
        // A refused fit cannot be chosen; its button says why.
        QAbstractButton* button = buttonOf(Model(i));
        const bool kept = fits[i] && fits[i]->isCalibrated;
        button->setEnabled(kept);
        button->setToolTip(kept || !fits[i] ? QString() : lensRefusalText(fits[i]->refusal));
    }
    ui->frameExtended->show();
    buttonOf(choice)->setChecked(true);
    on_chooseModelRadio_clicked();
    if (chosen)
        previewCalibration(chosen);
}

void CameraCalibrationWizard::dropModels()
{
    chosen.reset();
    fits = {};
    previous.reset();
    // An exclusive group keeps one button checked; none is, after a reset.
    modelButtons->setExclusive(false);
    for (QAbstractButton* button : modelButtons->buttons())
        button->setChecked(false);
    modelButtons->setExclusive(true);
    ui->chooseScoreValue->setText(QStringLiteral("-"));
    ui->chooseModelDescription1->clear();
}

void CameraCalibrationWizard::on_chooseModelRadio_clicked()
{
    const struct {
        QAbstractButton* button;
        std::shared_ptr<CameraReproject> model;
        const char* description;
    } choices[] = {
        {ui->rbStandard, fits[0],
         QT_TR_NOOP("A basic lens model that corrects for common barrel and pincushion distortion. Works well with most "
                    "standard lenses that have mild to moderate distortion.")},
        {ui->rbExtended, fits[1],
         QT_TR_NOOP("An advanced model with additional parameters for rational and thin-prism distortion. It suits "
                    "unusual lenses; on an ordinary lens its extra parameters tend to bend the edges of the picture, "
                    "so it is chosen only when it predicts the captures better.")},
        {ui->rbFisheye, fits[2],
         QT_TR_NOOP("Designed specifically for ultra-wide-angle and fish-eye lenses with heavy distortion. Use this if "
                    "your camera has a very wide field of view or noticeable curvature near the edges.")},
        {ui->rbOriginal, previous,
         QT_TR_NOOP("Restores the previously saved calibration for this camera. Choose this to keep your existing "
                    "calibration unchanged.")},
    };
    for (const auto& choice : choices) {
        if (!choice.button->isChecked())
            continue;
        chosen = choice.model;
        ui->chooseModelDescription1->setText(tr(choice.description));
    }
    if (chosen) {
        ui->chooseScoreValue->setText(scoreText(chosen->heldOutError));
        const QSignalBlocker sliderBlock(ui->hsDistortionFOV);
        const QSignalBlocker groupBlock(ui->gbReframeFOV);
        ui->gbReframeFOV->setChecked(chosen->distortionFov.has_value());
        ui->hsDistortionFOV->setValue(chosen->distortionFov ? int(*chosen->distortionFov * 100.0) : unframedSlider);
    } else {
        ui->chooseScoreValue->setText(QStringLiteral("-"));
    }
    if (chosen && currentStep == 2)
        previewCalibration(chosen);
    emit navigationStateChanged();
}

void CameraCalibrationWizard::on_hsDistortionFOV_valueChanged(int value)
{
    applyReframe(ui->gbReframeFOV->isChecked(), value);
}

void CameraCalibrationWizard::on_gbReframeFOV_toggled(bool on)
{
    applyReframe(on, ui->hsDistortionFOV->value());
}

void CameraCalibrationWizard::applyReframe(bool on, int sliderValue)
{
    if (!chosen)
        return;
    chosen->setDistortionFov(on ? std::optional<double>(sliderValue / 100.0) : std::nullopt);
    if (currentStep == 2)
        previewCalibration(chosen);
}

void CameraCalibrationWizard::previewCalibration(const std::shared_ptr<CameraReproject>& model)
{
    if (!player || !model)
        return;
    CameraReproject& lens = player->lensModel();
    lens.cameraMatrix = model->cameraMatrix.clone();
    lens.distCoeffs = model->distCoeffs.clone();
    lens.distortionFov = model->distortionFov;
    lens.isFisheye = model->isFisheye;
    lens.isCalibrated = model->isCalibrated;
    lens.calibrationSize = model->calibrationSize;
    lens.imageSize = model->imageSize;
    lens.mapsStale = true;
    lens.maskStale = true;
}

void CameraCalibrationWizard::storeChosenModel()
{
    if (!chosen || !player)
        return;
    const QString before = player->recordSelectedCalibrationName();
    player->addCalibration(*chosen, cameraName);
    const QString after = player->recordSelectedCalibrationName();
    storedName = after == before ? QString() : after;
}
