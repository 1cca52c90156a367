#include "dialogs/AdjustImageDialog.h"

#include "dialogs/AdjustImageForm.h"
#include "dialogs/ImagePresetList.h"

#include "prefs/Preferences.h"
#include "widgets/BitmapInteractionWidget.h"

#include "cutsettings/CutLibraryEntry.h"
#include "cutsettings/CutSetting.h"
#include "document/ImagePresets.h"
#include "document/ProjectPreferences.h"
#include "image/DitherMode.h"
#include "job/ImageScanner.h"
#include "laser/framework/Protocol.h"
#include "shapes/BitmapShape.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QDoubleSpinBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>
#include <QTimerEvent>
#include <QToolButton>

#include <cmath>


float gammaOfSlider(int position)
{
    if (position < 40)
        return float(position) / 40.0f;
    if (position == 40)
        return 1.0f;
    return float(position - 40) / 20.0f + 1.0f;
}

int sliderOfGamma(float gamma)
{
    return gamma <= 1.0f ? int(gamma * 40.0f) : int(40.0f + (gamma - 1.0f) * 20.0f);
}

AdjustImageDialog::AdjustImageDialog(Preferences* prefs, QWidget* parent)
    : QDialog(parent)
    , preferences(prefs)
    , ui(std::make_unique<AdjustImageForm>(this))
    , presets(std::make_unique<ImagePresetList>(ui->cmbPreset, prefs, this))
{
    setWindowFlags(Qt::Window);
    connectControls();
    presets->refresh();
}

AdjustImageDialog::~AdjustImageDialog()
{
    for (int id : timers) {
        if (id)
            killTimer(id);
    }
}

void AdjustImageDialog::connectControls()
{
    AdjustImageForm& f = *ui;
    using D = AdjustImageDialog;
    connect(this, &QDialog::finished, this, &D::on_AdjustImageDialog_finished);
    connect(f.cbImgMode, &QComboBox::currentIndexChanged, this, &D::on_cbImgMode_currentIndexChanged);
    connect(f.sbHalftoneCells, &QDoubleSpinBox::valueChanged, this, &D::on_sbHalftoneCells_valueChanged);
    connect(f.sbHalftoneAngle, &QDoubleSpinBox::valueChanged, this, &D::on_sbHalftoneAngle_valueChanged);
    connect(f.cbNegative, &QCheckBox::stateChanged, this, &D::on_cbNegative_stateChanged);
    connect(f.sbImgInterval, &QDoubleSpinBox::valueChanged, this, &D::on_sbImgInterval_valueChanged);
    connect(f.sbImgDPI, &QDoubleSpinBox::valueChanged, this, &D::on_sbImgDPI_valueChanged);
    connect(f.hsContrast, &QSlider::valueChanged, this, &D::on_hsContrast_valueChanged);
    connect(f.sbContrast, &QSpinBox::valueChanged, this, &D::on_sbContrast_valueChanged);
    connect(f.sbContrast, &QSpinBox::editingFinished, this, &D::on_sbContrast_editingFinished);
    connect(f.hsBrightness, &QSlider::valueChanged, this, &D::on_hsBrightness_valueChanged);
    connect(f.sbBrightness, &QSpinBox::valueChanged, this, &D::on_sbBrightness_valueChanged);
    connect(f.hsGamma, &QSlider::valueChanged, this, &D::on_hsGamma_valueChanged);
    connect(f.sbGamma, &QDoubleSpinBox::valueChanged, this, &D::on_sbGamma_valueChanged);
    connect(f.hsEnhanceRadius, &QSlider::valueChanged, this, &D::on_hsEnhanceRadius_valueChanged);
    connect(f.sbEnhanceRadius, &QSpinBox::valueChanged, this, &D::on_sbEnhanceRadius_valueChanged);
    connect(f.hsEnhanceAmount, &QSlider::valueChanged, this, &D::on_hsEnhanceAmount_valueChanged);
    connect(f.sbEnhanceAmount, &QSpinBox::valueChanged, this, &D::on_sbEnhanceAmount_valueChanged);
    connect(f.pbSavePreset, &QToolButton::clicked, this, &D::on_pbSavePreset_clicked);
    connect(f.pbDeletePreset, &QToolButton::clicked, this, [this] { presets->deleteCurrent(); });
    connect(f.cmbPreset, &QComboBox::activated, this, &D::on_cmbPreset_activated);
    connect(f.pbReset, &QPushButton::clicked, this, &D::on_pbReset_clicked);
    connect(f.pbExport, &QToolButton::clicked, this, [this] { presets->exportChosen(); });
    connect(f.pbImport, &QToolButton::clicked, this, [this] { presets->importFile(clock); });
    connect(f.cbInvertDisplay, &QCheckBox::stateChanged, this, &D::on_cbInvertDisplay_stateChanged);
    connect(f.pbUnlink, &QPushButton::clicked, this, &D::on_pbUnlink_clicked);
}

bool AdjustImageDialog::galvo() const
{
    return driver && driver->IsGalvo();
}

void AdjustImageDialog::setBitmap(BitmapShape* shape)
{
    bitmap = shape;
    setting = shape->cutSetting;
    if (setting) {
        interval = setting->ConstParams().interval;
        dpi = setting->dpi;
        halftoneAngle = setting->halftoneAngle;
        cellsPerInch = setting->cellsPerInch;
        negative = setting->negative;
        ditherMode = setting->ditherMode;
        LinkPath = setting->LinkPath;
    }
    unlinkedByUser = false;
    linked = false;
    showLinkState(!(setting && setting->ResolveLibraryLink()));
    qDebug() << "the setting is linked?" << linked;
    qDebug() << "the link path is" << LinkPath;
    if (galvo()) {
        if (ui->cbImgMode->count() == 10)
            ui->cbImgMode->addItem(tr("3D Sliced", "image sliced into planes"));
        if (ui->cbImgMode->count() == 11)
            ui->cbImgMode->addItem(tr("Dot Mode", "per-pixel dot firing"));
        ui->sbImgInterval->setRange(0.003, 5.0);
        ui->sbImgDPI->setRange(5.0, 8467.0);
        ui->sbHalftoneCells->setRange(10.0, 500.0);
    }
    for (int i = 0; i < ui->cbImgMode->count(); ++i)
        ui->cbImgMode->setItemData(i, ditherModeHelpText(i), Qt::ToolTipRole);
    bitmap->GetPropertyFloat(BitmapShape::ContrastRow, Contrast);
    bitmap->GetPropertyFloat(BitmapShape::BrightnessRow, Brightness);
    bitmap->GetPropertyFloat(BitmapShape::GammaRow, Gamma);
    bitmap->GetPropertyFloat(BitmapShape::EnhanceAmountRow, EnhanceAmount);
    bitmap->GetPropertyInt(BitmapShape::EnhanceRadiusRow, EnhanceRadius);
    loadControls();

    ui->bmMapProcessed->fineDisplayMode = true;
    for (BitmapInteractionWidget* view : {ui->bmMapOriginal, ui->bmMapProcessed}) {
        view->signX = preferences && preferences->mirrorX() ? -1.0f : 1.0f;
        view->signY = preferences && preferences->mirrorY() ? 1.0f : -1.0f;
    }
    using D = AdjustImageDialog;
    using V = BitmapInteractionWidget;
    connect(ui->bmMapOriginal, &V::viewCenterChanged, this, &D::orig_viewCenterChanged, Qt::UniqueConnection);
    connect(ui->bmMapOriginal, &V::viewScaleChanged, this, &D::orig_viewScaleChanged, Qt::UniqueConnection);
    connect(ui->bmMapOriginal, &V::viewCenterAndScaleChanged, this, &D::orig_viewCenterAndScaleChanged,
            Qt::UniqueConnection);
    connect(ui->bmMapProcessed, &V::viewCenterChanged, this, &D::proc_viewCenterChanged, Qt::UniqueConnection);
    connect(ui->bmMapProcessed, &V::viewScaleChanged, this, &D::proc_viewScaleChanged, Qt::UniqueConnection);
    connect(ui->bmMapProcessed, &V::viewCenterAndScaleChanged, this, &D::proc_viewCenterAndScaleChanged,
            Qt::UniqueConnection);
}

void AdjustImageDialog::loadControls()
{
    if (!bitmap)
        return;
    syncing = true;
    const QSignalBlocker quiet(this);
    AdjustImageForm& f = *ui;
    if (const CutSetting* s = setting ? setting->Effective() : nullptr) {
        f.cbImgMode->setCurrentIndex(s->ditherMode);
        f.cbNegative->setChecked(s->negative);
        const float minimum = ImagePresets::minimumInterval(galvo());
        const float shown = std::min(s->ConstParams().interval > minimum ? s->ConstParams().interval : minimum, 10.0f);
        f.sbImgInterval->setValue(shown);
        f.sbImgDPI->setValue(25.4 / shown);
        if (s == setting) {
            setting->Params().interval = shown;
            setting->dpi = 25.4f / shown;
        }
        f.sbHalftoneAngle->setValue(s->halftoneAngle);
        f.sbHalftoneCells->setValue(s->cellsPerInch);
        f.sbHalftoneAngle->setEnabled(s->ditherMode == Dither_Halftone);
        f.sbHalftoneCells->setEnabled(s->ditherMode == Dither_Halftone);
    }
    const int brightness = int(std::lround(bitmap->brightness * 100.0f));
    const int contrast = int(std::lround(bitmap->contrast * 100.0f));
    f.hsBrightness->setValue(brightness);
    f.sbBrightness->setValue(brightness);
    f.hsContrast->setValue(contrast);
    f.sbContrast->setValue(contrast);
    f.hsGamma->setValue(sliderOfGamma(bitmap->gamma));
    f.sbGamma->setValue(bitmap->gamma);
    f.hsEnhanceRadius->setValue(std::max(bitmap->enhanceRadius, 0));
    f.sbEnhanceRadius->setValue(std::max(bitmap->enhanceRadius, 0));
    f.hsEnhanceAmount->setValue(int(bitmap->enhanceAmount * 100.0f / 10.0f));
    f.sbEnhanceAmount->setValue(int(bitmap->enhanceAmount * 100.0f));
    syncing = false;
}

void AdjustImageDialog::showLinkState(bool enable)
{
    ui->groupBox->setEnabled(enable);
    QString title;
    if (setting && setting->ResolveLibraryLink() && setting->linkedEntry) {
        title = setting->linkedEntry->displayTitle();
        linked = true;
    }
    ui->lblLinkPath->setVisible(!title.isEmpty());
    ui->lblLinkPath->setText(title.isEmpty() ? QString() : tr("Linked to: ") + title);
    ui->pbUnlink->setVisible(!title.isEmpty());
}

bool AdjustImageDialog::SourceTransform(QTransform& transform, float& width, float& height)
{
    try {
        const QImage image = bitmap->displayImage();
        if (image.isNull())
            return false;
        const QTransform t = bitmap->GetWorldTransform().toQTransform();
        const QRectF box = t.mapRect(QRectF(0, 0, image.width(), image.height()));
        transform = t * QTransform::fromTranslate(-box.x(), -box.y()) * QTransform::fromScale(1.0, -1.0);
        width = float(box.width());
        height = float(box.height());
        return true;
    } catch (...) {
        qDebug("Unhandled exception in AdjustImageDialog::SourceTransform");
    }
    return false;
}

void AdjustImageDialog::updatePreview(bool source, bool processed, bool refit)
{
    if (!bitmap)
        return;
    AdjustImageForm& f = *ui;
    if (source) {
        const QImage image = bitmap->displayImage();
        f.lblInputSize->setText(image.isNull() ? QString()
                                               : QStringLiteral("%1 x %2").arg(image.width()).arg(image.height()));
        QTransform transform;
        float w = 0.0f;
        float h = 0.0f;
        if (refit && SourceTransform(transform, w, h)) {
            f.bmMapOriginal->setImageTransform(transform);
            f.bmMapOriginal->setWorldSize(w, h, true);
            f.bmMapOriginal->setBitmapViewImage(image);
        } else {
            f.bmMapOriginal->setImage(image);
        }
        f.bmMapOriginal->update();
    }
    if (processed) {
        // The job builder's own renderer with the settings the job would use:
        // a linked layer burns with its library entry's (the job gives the
        // shape a copy of them in the same way).
        QImage target;
        if (const CutSetting* s = setting ? setting->Effective() : nullptr) {
            CutSetting burned(*s);
            bitmap->cutSetting = s == setting ? setting : &burned;
            ImageScanner scanner;
            if (scanner.GenerateTargetImage(bitmap, s->ConstParams().interval))
                target = scanner.images.value(bitmap).image;
            bitmap->cutSetting = setting;
        }
        if (target.width() > 0 && target.height() > 0) {
            f.lblOutputSize->setText(QStringLiteral("%1 x %2").arg(target.width()).arg(target.height()));
        } else {
            f.lblOutputSize->setText(tr("Out of memory. Try decreasing the line interval or image size."));
            target = QImage();
        }
        f.bmMapProcessed->setImageTransform(QTransform::fromScale(1.0, -1.0));
        if (refit) {
            f.bmMapProcessed->setBitmapViewImage(target);
        } else {
            f.bmMapProcessed->setImage(target);
            if (!target.isNull())
                f.bmMapProcessed->setWorldSize(target.width(), target.height(), false);
            f.bmMapProcessed->setZoom(f.bmMapOriginal->zoom());
            f.bmMapProcessed->updateTransform();
        }
        f.bmMapProcessed->update();
    }
}

void AdjustImageDialog::DoFirstUpdate()
{
    updatePreview(true, true, true);
}

void AdjustImageDialog::on_cbImgMode_currentIndexChanged(int index)
{
    ui->cbImgMode->setToolTip(ditherModeHelpText(index));
    if (syncing || !setting)
        return;
    setting->ditherMode = index;
    ui->sbHalftoneAngle->setEnabled(index == Dither_Halftone);
    ui->sbHalftoneCells->setEnabled(index == Dither_Halftone);
    updatePreview(false, true, false);
}

void AdjustImageDialog::on_sbHalftoneCells_valueChanged(double value)
{
    if (syncing || !setting)
        return;
    setting->cellsPerInch = float(value);
    updatePreview(false, true, false);
}

void AdjustImageDialog::on_sbHalftoneAngle_valueChanged(double value)
{
    if (syncing || !setting)
        return;
    setting->halftoneAngle = float(value);
    updatePreview(false, true, false);
}

void AdjustImageDialog::on_cbNegative_stateChanged(int state)
{
    if (syncing || !setting)
        return;
    setting->negative = state != Qt::Unchecked;
    updatePreview(false, true, false);
}

void AdjustImageDialog::on_sbImgInterval_valueChanged(double value)
{
    if (syncing || !setting || !(value > 0.0))
        return;
    setting->Params().interval = float(value);
    setting->dpi = float(25.4 / value);
    const QSignalBlocker quiet(ui->sbImgDPI);
    ui->sbImgDPI->setValue(setting->dpi);
    updatePreview(false, true, false);
}

void AdjustImageDialog::on_sbImgDPI_valueChanged(double value)
{
    if (syncing || !setting || !(value > 0.0))
        return;
    setting->dpi = float(value);
    setting->Params().interval = float(25.4 / value);
    const QSignalBlocker quiet(ui->sbImgInterval);
    ui->sbImgInterval->setValue(setting->ConstParams().interval);
    updatePreview(false, true, false);
}

void AdjustImageDialog::on_hsContrast_valueChanged(int value)
{
    if (syncing || !bitmap)
        return;
    bitmap->SetPropertyFloat(BitmapShape::ContrastRow, float(value));
    const QSignalBlocker quiet(ui->sbContrast);
    ui->sbContrast->setValue(value);
    updatePreview(false, true, false);
}

void AdjustImageDialog::on_sbContrast_valueChanged(int)
{
    if (!syncing)
        restartTimer(Pending::Contrast);
}

void AdjustImageDialog::on_sbContrast_editingFinished()
{
    if (!syncing && timers[int(Pending::Contrast)])
        applyPending(Pending::Contrast);
}

void AdjustImageDialog::on_hsBrightness_valueChanged(int value)
{
    if (syncing || !bitmap)
        return;
    bitmap->SetPropertyFloat(BitmapShape::BrightnessRow, float(value));
    const QSignalBlocker quiet(ui->sbBrightness);
    ui->sbBrightness->setValue(value);
    updatePreview(false, true, false);
}

void AdjustImageDialog::on_sbBrightness_valueChanged(int)
{
    if (!syncing)
        restartTimer(Pending::Brightness);
}

void AdjustImageDialog::on_hsGamma_valueChanged(int value)
{
    if (syncing || !bitmap)
        return;
    const float gamma = gammaOfSlider(value);
    bitmap->SetPropertyFloat(BitmapShape::GammaRow, gamma);
    const QSignalBlocker quiet(ui->sbGamma);
    ui->sbGamma->setValue(gamma);
    updatePreview(false, true, false);
}

void AdjustImageDialog::on_sbGamma_valueChanged(double)
{
    if (!syncing)
        restartTimer(Pending::Gamma);
}

void AdjustImageDialog::on_hsEnhanceRadius_valueChanged(int value)
{
    if (syncing || !bitmap)
        return;
    bitmap->SetPropertyInt(BitmapShape::EnhanceRadiusRow, value);
    const QSignalBlocker quiet(ui->sbEnhanceRadius);
    ui->sbEnhanceRadius->setValue(value);
    updatePreview(false, true, false);
}

void AdjustImageDialog::on_sbEnhanceRadius_valueChanged(int)
{
    if (!syncing)
        restartTimer(Pending::EnhanceRadius);
}

void AdjustImageDialog::on_hsEnhanceAmount_valueChanged(int value)
{
    if (syncing || !bitmap)
        return;
    bitmap->SetPropertyFloat(BitmapShape::EnhanceAmountRow, float(value * 10));
    const QSignalBlocker quiet(ui->sbEnhanceAmount);
    ui->sbEnhanceAmount->setValue(value * 10);
    updatePreview(false, true, false);
}

void AdjustImageDialog::on_sbEnhanceAmount_valueChanged(int)
{
    if (!syncing)
        restartTimer(Pending::EnhanceAmount);
}

void AdjustImageDialog::restartTimer(Pending which)
{
    int& id = timers[int(which)];
    if (id)
        killTimer(id);
    id = startTimer(200, Qt::CoarseTimer);
}

void AdjustImageDialog::applyPending(Pending which)
{
    int& id = timers[int(which)];
    if (id)
        killTimer(id);
    id = 0;
    AdjustImageForm& f = *ui;
    switch (which) {
    case Pending::Contrast:
        f.hsContrast->setValue(f.sbContrast->value());
        break;
    case Pending::Brightness:
        f.hsBrightness->setValue(f.sbBrightness->value());
        break;
    case Pending::Gamma:
        f.hsGamma->setValue(sliderOfGamma(float(f.sbGamma->value())));
        break;
    case Pending::EnhanceRadius:
        f.hsEnhanceRadius->setValue(f.sbEnhanceRadius->value());
        break;
    case Pending::EnhanceAmount:
        f.hsEnhanceAmount->setValue((f.sbEnhanceAmount->value() + 5) / 10);
        break;
    case Pending::Count:
        break;
    }
}

void AdjustImageDialog::timerEvent(QTimerEvent* event)
{
    for (int i = 0; i < int(Pending::Count); ++i) {
        if (timers[i] && event->timerId() == timers[i]) {
            applyPending(Pending(i));
            return;
        }
    }
    QDialog::timerEvent(event);
}

void AdjustImageDialog::syncView(bool fromSource, const Point2* center, const float* scale)
{
    BitmapInteractionWidget* target = fromSource ? ui->bmMapProcessed : ui->bmMapOriginal;
    if (center)
        target->setRelativeCenter(*center);
    if (scale)
        target->setZoom(*scale);
    target->updateTransform();
    target->update();
}

void AdjustImageDialog::orig_viewCenterChanged(const Point2& center)
{
    syncView(true, &center, nullptr);
}

void AdjustImageDialog::orig_viewScaleChanged(float scale)
{
    syncView(true, nullptr, &scale);
}

void AdjustImageDialog::orig_viewCenterAndScaleChanged(const Point2& center, float scale)
{
    syncView(true, &center, &scale);
}

void AdjustImageDialog::proc_viewCenterChanged(const Point2& center)
{
    syncView(false, &center, nullptr);
}

void AdjustImageDialog::proc_viewScaleChanged(float scale)
{
    syncView(false, nullptr, &scale);
}

void AdjustImageDialog::proc_viewCenterAndScaleChanged(const Point2& center, float scale)
{
    syncView(false, &center, &scale);
}

void AdjustImageDialog::on_cbInvertDisplay_stateChanged(int state)
{
    ui->bmMapProcessed->invertColours = state != Qt::Unchecked;
    updatePreview(false, true, false);
}

void AdjustImageDialog::storeSettings()
{
    if (setting) {
        setting->ditherMode = ditherMode;
        setting->negative = negative;
        setting->dpi = dpi;
        setting->cellsPerInch = cellsPerInch;
        setting->halftoneAngle = halftoneAngle;
        setting->LinkPath = LinkPath;
        setting->Params().interval = interval;
    }
    if (bitmap) {
        bitmap->SetPropertyFloat(BitmapShape::GammaRow, Gamma);
        bitmap->SetPropertyFloat(BitmapShape::ContrastRow, Contrast);
        bitmap->SetPropertyFloat(BitmapShape::BrightnessRow, Brightness);
        bitmap->SetPropertyFloat(BitmapShape::EnhanceAmountRow, EnhanceAmount);
        bitmap->SetPropertyInt(BitmapShape::EnhanceRadiusRow, EnhanceRadius);
    }
    ui->cmbPreset->setCurrentIndex(0);
}

void AdjustImageDialog::on_pbReset_clicked()
{
    storeSettings();
    // Reset also takes back an Unlink.
    unlinkedByUser = false;
    showLinkState(!(setting && setting->ResolveLibraryLink()));
    loadControls();
    updatePreview(false, true, false);
}

void AdjustImageDialog::on_pbUnlink_clicked()
{
    if (setting)
        setting->LinkPath.clear();
    showLinkState(true);
    linked = false;
    unlinkedByUser = true;
}

void AdjustImageDialog::on_AdjustImageDialog_finished(int result)
{
    Q_UNUSED(result); // OK, Cancel and closing the window end alike
    // A value typed a moment ago (Enter presses OK at once) still counts.
    for (int i = 0; i < int(Pending::Count); ++i) {
        if (timers[i])
            applyPending(Pending(i));
    }
    storeSettings();
    AdjustImageForm& f = *ui;
    ditherMode = f.cbImgMode->currentIndex();
    negative = f.cbNegative->isChecked();
    interval = float(f.sbImgInterval->value());
    dpi = float(f.sbImgDPI->value());
    cellsPerInch = float(f.sbHalftoneCells->value());
    halftoneAngle = float(f.sbHalftoneAngle->value());
    // Only the user's Unlink drops the link: a link that did not resolve
    // when the dialog opened (a library not loaded) is kept.
    if (unlinkedByUser)
        LinkPath.clear();
    Gamma = gammaOfSlider(f.hsGamma->value());
    Contrast = float(f.hsContrast->value());
    Brightness = float(f.hsBrightness->value());
    EnhanceRadius = f.hsEnhanceRadius->value();
    EnhanceAmount = float(f.hsEnhanceAmount->value() * 10);
    ProjectPreferences& prefs = projectPreferences();
    prefs.setValue(QStringLiteral("AdjustImgPosX"), float(pos().x()));
    prefs.setValue(QStringLiteral("AdjustImgPosY"), float(pos().y()));
    prefs.setValue(QStringLiteral("AdjustImgSizeX"), float(width()));
    prefs.setValue(QStringLiteral("AdjustImgSizeY"), float(height()));
}

void AdjustImageDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!firstShow)
        return;
    firstShow = false;
    ui->bmMapOriginal->zoomBy(1.0f);
    ui->bmMapProcessed->zoomBy(1.0f);
    QTimer::singleShot(10, this, &AdjustImageDialog::DoFirstUpdate);
    if (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier)
        return;
    const ProjectPreferences& prefs = projectPreferences();
    if (prefs.floatValue(QStringLiteral("AdjustImgSizeX")) <= 0.0f)
        return;
    qDebug("restoring adjust image window");
    const QPoint at(int(prefs.floatValue(QStringLiteral("AdjustImgPosX"))),
                    int(prefs.floatValue(QStringLiteral("AdjustImgPosY"))));
    if (!QGuiApplication::screenAt(at))
        return;
    move(at);
    resize(int(prefs.floatValue(QStringLiteral("AdjustImgSizeX"))),
           int(prefs.floatValue(QStringLiteral("AdjustImgSizeY"))));
}

void AdjustImageDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    ui->bmMapOriginal->zoomBy(1.0f);
}

// Presets.

void AdjustImageDialog::on_cmbPreset_activated(int)
{
    QString name;
    QVariantMap record;
    bool builtIn = false;
    if (!bitmap || !setting || !presets->current(name, record, builtIn))
        return;
    ImagePresets::apply(record, *setting, *bitmap, !setting->ResolveLibraryLink(), galvo());
    loadControls();
    updatePreview(false, true, false);
}

void AdjustImageDialog::on_pbSavePreset_clicked()
{
    if (!bitmap || !setting)
        return;
    presets->saveAs(
        [this](const QList<ImagePresetField>& fields) { return ImagePresets::recordOf(*setting, *bitmap, fields); });
}
