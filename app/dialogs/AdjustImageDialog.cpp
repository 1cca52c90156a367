#include "dialogs/AdjustImageDialog.h"

#include "shapes/BitmapShape.h"
#include "cutsettings/CutSetting.h"
#include "image/DitherMode.h"
#include "document/ProjectPreferences.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QSpinBox>

struct AdjustImageDialog::Form {
    QComboBox* cmbPreset;
    QComboBox* cbImgMode;
    QCheckBox* cbNegative;
    QDoubleSpinBox* sbImgInterval;
    QDoubleSpinBox* sbImgDPI;
    QDoubleSpinBox* sbHalftoneCells;
    QDoubleSpinBox* sbHalftoneAngle;
    QSlider* hsGamma;
    QSlider* hsContrast;
    QSlider* hsBrightness;
    QSlider* hsEnhanceRadius;
    QSlider* hsEnhanceAmount;
    QDoubleSpinBox* sbGamma;
    QSpinBox* sbContrast;
    QSpinBox* sbBrightness;
    QSpinBox* sbEnhanceRadius;
    QSpinBox* sbEnhanceAmount;
    QPushButton* pbUnlink;
    QDialogButtonBox* buttonBox;

    explicit Form(QDialog* dialog);
};

namespace {

template <typename W>
W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QDoubleSpinBox* doubleBox(const char* name, double low, double high, double step, int decimals)
{
    auto* box = named(new QDoubleSpinBox, name);
    box->setDecimals(decimals);
    box->setRange(low, high);
    box->setSingleStep(step);
    return box;
}

QSpinBox* intBox(const char* name, int low, int high, int step = 1)
{
    auto* box = named(new QSpinBox, name);
    box->setRange(low, high);
    box->setSingleStep(step);
    return box;
}

QSlider* slider(const char* name, int low, int high, int pageStep = 10)
{
    auto* s = named(new QSlider(Qt::Horizontal), name);
    s->setRange(low, high);
    s->setPageStep(pageStep);
    return s;
}

int sliderOfGamma(float gamma)
{
    return gamma <= 1.0f ? int(gamma * 40.0f) : int(40.0f + (gamma - 1.0f) * 20.0f);
}

} // namespace

float gammaOfSlider(int position)
{
    if (position < 40)
        return float(position) / 40.0f;
    if (position == 40)
        return 1.0f;
    return float(position - 40) / 20.0f + 1.0f;
}

AdjustImageDialog::Form::Form(QDialog* dialog)
    : cmbPreset(named(new QComboBox, "cmbPreset")), cbImgMode(named(new QComboBox, "cbImgMode")),
      cbNegative(named(new QCheckBox, "cbNegative")),
      sbImgInterval(doubleBox("sbImgInterval", 0.001, 10.0, 0.01, 4)),
      sbImgDPI(doubleBox("sbImgDPI", 1.0, 5000.0, 1.0, 1)),
      sbHalftoneCells(doubleBox("sbHalftoneCells", 1.0, 500.0, 1.0, 1)),
      sbHalftoneAngle(doubleBox("sbHalftoneAngle", -360.0, 360.0, 1.0, 1)), hsGamma(slider("hsGamma", 0, 80, 5)),
      hsContrast(slider("hsContrast", -70, 70, 5)), hsBrightness(slider("hsBrightness", -70, 70, 5)),
      hsEnhanceRadius(slider("hsEnhanceRadius", 0, 50)), hsEnhanceAmount(slider("hsEnhanceAmount", 0, 150)),
      sbGamma(doubleBox("sbGamma", 0.0, 3.0, 0.05, 2)), sbContrast(intBox("sbContrast", -100, 100)),
      sbBrightness(intBox("sbBrightness", -100, 100)), sbEnhanceRadius(intBox("sbEnhanceRadius", 0, 50)),
      sbEnhanceAmount(intBox("sbEnhanceAmount", 0, 1500, 10)),
      pbUnlink(named(new QPushButton(QCoreApplication::translate("AdjustImageDialog", "Unlink")), "pbUnlink")),
      buttonBox(named(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel), "buttonBox"))
{
    dialog->setObjectName(QStringLiteral("AdjustImageDialog"));
    dialog->setWindowTitle(QCoreApplication::translate("AdjustImageDialog", "Adjust Image"));
    cmbPreset->addItem(QCoreApplication::translate("AdjustImageDialog", "(none)"));
    for (int mode = 0; mode < DitherModeCount; ++mode)
        cbImgMode->addItem(ditherModeName(mode));
    hsGamma->setValue(40);
    pbUnlink->setToolTip(
        QCoreApplication::translate("AdjustImageDialog", "Stop using the cut library entry this layer is linked to"));
    const struct {
        const char* label;
        QWidget* control;
        QWidget* companion;
    } rows[] = {
        {QT_TRANSLATE_NOOP("AdjustImageDialog", "Preset"), cmbPreset, nullptr},
        {QT_TRANSLATE_NOOP("AdjustImageDialog", "Image mode"), cbImgMode, nullptr},
        {QT_TRANSLATE_NOOP("AdjustImageDialog", "Negative image"), cbNegative, nullptr},
        {QT_TRANSLATE_NOOP("AdjustImageDialog", "Line interval (mm)"), sbImgInterval, nullptr},
        {QT_TRANSLATE_NOOP("AdjustImageDialog", "DPI"), sbImgDPI, nullptr},
        {QT_TRANSLATE_NOOP("AdjustImageDialog", "Halftone cells per inch"), sbHalftoneCells, nullptr},
        {QT_TRANSLATE_NOOP("AdjustImageDialog", "Halftone angle"), sbHalftoneAngle, nullptr},
        {QT_TRANSLATE_NOOP("AdjustImageDialog", "Gamma"), hsGamma, sbGamma},
        {QT_TRANSLATE_NOOP("AdjustImageDialog", "Contrast"), hsContrast, sbContrast},
        {QT_TRANSLATE_NOOP("AdjustImageDialog", "Brightness"), hsBrightness, sbBrightness},
        {QT_TRANSLATE_NOOP("AdjustImageDialog", "Enhance radius"), hsEnhanceRadius, sbEnhanceRadius},
        {QT_TRANSLATE_NOOP("AdjustImageDialog", "Enhance amount"), hsEnhanceAmount, sbEnhanceAmount},
    };
    auto* grid = new QGridLayout(dialog);
    int row = 0;
    for (const auto& r : rows) {
        grid->addWidget(new QLabel(QCoreApplication::translate("AdjustImageDialog", r.label)), row, 0);
        grid->addWidget(r.control, row, 1, 1, r.companion ? 1 : 2);
        if (r.companion)
            grid->addWidget(r.companion, row, 2);
        ++row;
    }
    grid->addWidget(pbUnlink, row, 0);
    grid->addWidget(buttonBox, row, 1, 1, 2);
    QObject::connect(buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
}

AdjustImageDialog::AdjustImageDialog(QWidget* parent) : QDialog(parent), ui(std::make_unique<Form>(this))
{
    connect(this, &QDialog::finished, this, &AdjustImageDialog::on_AdjustImageDialog_finished);
    connect(ui->pbUnlink, &QPushButton::clicked, this, &AdjustImageDialog::on_pbUnlink_clicked);
}

AdjustImageDialog::~AdjustImageDialog() = default;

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
    bitmap->GetPropertyFloat(BitmapShape::ContrastRow, Contrast);
    bitmap->GetPropertyFloat(BitmapShape::BrightnessRow, Brightness);
    bitmap->GetPropertyFloat(BitmapShape::GammaRow, Gamma);
    bitmap->GetPropertyFloat(BitmapShape::EnhanceAmountRow, EnhanceAmount);
    bitmap->GetPropertyInt(BitmapShape::EnhanceRadiusRow, EnhanceRadius);
    linked = setting && setting->ResolveLibraryLink();
    unlinkedByUser = false;
    fillForm();
}

void AdjustImageDialog::fillForm()
{
    setOptionsEditable(!linked);
    ui->cbImgMode->setCurrentIndex(ditherMode);
    ui->cbNegative->setChecked(negative);
    ui->sbImgInterval->setValue(interval);
    ui->sbImgDPI->setValue(dpi);
    ui->sbHalftoneCells->setValue(cellsPerInch);
    ui->sbHalftoneAngle->setValue(halftoneAngle);
    ui->hsGamma->setValue(sliderOfGamma(Gamma));
    ui->hsContrast->setValue(int(Contrast));
    ui->hsBrightness->setValue(int(Brightness));
    ui->hsEnhanceRadius->setValue(EnhanceRadius);
    ui->hsEnhanceAmount->setValue(int(EnhanceAmount / 10.0f));
    ui->sbGamma->setValue(Gamma);
    ui->sbContrast->setValue(int(Contrast));
    ui->sbBrightness->setValue(int(Brightness));
    ui->sbEnhanceRadius->setValue(EnhanceRadius);
    ui->sbEnhanceAmount->setValue(int(EnhanceAmount));
}

void AdjustImageDialog::setOptionsEditable(bool editable)
{
    // A linked layer takes its raster options from the library entry.
    for (QWidget* w : std::initializer_list<QWidget*>{ui->cbImgMode, ui->cbNegative, ui->sbImgInterval, ui->sbImgDPI,
                                                      ui->sbHalftoneCells, ui->sbHalftoneAngle})
        w->setEnabled(editable);
    ui->pbUnlink->setEnabled(!editable);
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

void AdjustImageDialog::on_pbUnlink_clicked()
{
    if (setting)
        setting->LinkPath.clear();
    linked = false;
    unlinkedByUser = true;
    setOptionsEditable(true);
}

void AdjustImageDialog::on_AdjustImageDialog_finished(int result)
{
    Q_UNUSED(result); // OK, Cancel and closing the window end alike
    storeSettings();
    ditherMode = ui->cbImgMode->currentIndex();
    negative = ui->cbNegative->isChecked();
    interval = float(ui->sbImgInterval->value());
    dpi = float(ui->sbImgDPI->value());
    cellsPerInch = float(ui->sbHalftoneCells->value());
    halftoneAngle = float(ui->sbHalftoneAngle->value());
    // Only the user's Unlink drops the link: a link that did not resolve
    // when the dialog opened (a library not loaded) is kept.
    if (unlinkedByUser)
        LinkPath.clear();
    Gamma = gammaOfSlider(ui->hsGamma->value());
    Contrast = float(ui->hsContrast->value());
    Brightness = float(ui->hsBrightness->value());
    EnhanceRadius = ui->hsEnhanceRadius->value();
    EnhanceAmount = float(ui->hsEnhanceAmount->value() * 10);
    ProjectPreferences& prefs = projectPreferences();
    prefs.setValue(QStringLiteral("AdjustImgPosX"), float(pos().x()));
    prefs.setValue(QStringLiteral("AdjustImgPosY"), float(pos().y()));
    prefs.setValue(QStringLiteral("AdjustImgSizeX"), float(width()));
    prefs.setValue(QStringLiteral("AdjustImgSizeY"), float(height()));
}

void AdjustImageDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (shownBefore)
        return;
    shownBefore = true;
    if (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier)
        return;
    const ProjectPreferences& prefs = projectPreferences();
    const QPoint at(int(prefs.floatValue(QStringLiteral("AdjustImgPosX"))),
                    int(prefs.floatValue(QStringLiteral("AdjustImgPosY"))));
    if (prefs.floatValue(QStringLiteral("AdjustImgSizeX")) <= 0.0f || !QGuiApplication::screenAt(at))
        return;
    move(at);
    resize(int(prefs.floatValue(QStringLiteral("AdjustImgSizeX"))),
           int(prefs.floatValue(QStringLiteral("AdjustImgSizeY"))));
}
