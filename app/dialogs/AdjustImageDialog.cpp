#include "dialogs/AdjustImageDialog.h"

#include "dialogs/PresetExportChooserDialog.h"
#include "dialogs/SaveImagePresetDialog.h"
#include "messages/MessageBoxes.h"
#include "prefs/Preferences.h"
#include "theme/SettingsFolder.h"
#include "widgets/BitmapInteractionWidget.h"
#include "widgets/FileDialog.h"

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
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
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

namespace {

QString tr(const char* text, const char* disambiguation = nullptr)
{
    return QCoreApplication::translate("AdjustImageDialog", text, disambiguation);
}

template <typename W>
W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QDoubleSpinBox* doubleBox(const char* name, double low, double high, double step, int decimals, double value)
{
    auto* box = named(new QDoubleSpinBox, name);
    box->setDecimals(decimals);
    box->setRange(low, high);
    box->setSingleStep(step);
    box->setValue(value);
    return box;
}

QSpinBox* intBox(const char* name, int low, int high, int step = 1)
{
    auto* box = named(new QSpinBox, name);
    box->setRange(low, high);
    box->setSingleStep(step);
    box->setAlignment(Qt::AlignCenter);
    return box;
}

QSlider* slider(const char* name, int low, int high, int pageStep = 10)
{
    auto* s = named(new QSlider(Qt::Horizontal), name);
    s->setRange(low, high);
    s->setPageStep(pageStep);
    return s;
}

QLabel* label(const char* name, const char* text, Qt::Alignment alignment = Qt::AlignRight | Qt::AlignVCenter)
{
    auto* l = named(new QLabel(tr(text)), name);
    l->setAlignment(alignment);
    return l;
}

QToolButton* presetButton(const char* name, const char* icon, const char* tip)
{
    auto* button = named(new QToolButton, name);
    const QIcon picture(QString::fromLatin1(icon));
    button->setIcon(picture);
    if (picture.isNull())
        button->setText(QStringLiteral("..."));
    button->setToolTip(tr(tip));
    return button;
}

const QString kBuiltInPresets = QStringLiteral(":/res/misc/ImagePresets.qvimg");

} // namespace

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

struct AdjustImageDialog::Form {
    BitmapInteractionWidget* bmMapOriginal = named(new BitmapInteractionWidget, "bmMapOriginal");
    BitmapInteractionWidget* bmMapProcessed = named(new BitmapInteractionWidget, "bmMapProcessed");
    QLabel* lblInputSize = label("lblInputSize", "0 x 0", Qt::AlignCenter);
    QLabel* lblOutputSize = label("lblOutputSize", "0 x 0", Qt::AlignCenter);
    QCheckBox* cbInvertDisplay = named(new QCheckBox(tr("Invert Display")), "cbInvertDisplay");
    QPushButton* pbReset = named(new QPushButton(tr("Reset All")), "pbReset");
    QComboBox* cmbPreset = named(new QComboBox, "cmbPreset");
    QToolButton* pbSavePreset = presetButton("pbSavePreset", ":/res/icons/save-128.png", "Save current values as preset");
    QToolButton* pbDeletePreset =
        presetButton("pbDeletePreset", ":/res/icons/delete-128.png", "Delete currently selected preset");
    QToolButton* pbExport = presetButton("pbExport", ":/res/icons/export-icon.png", "Export preset(s)");
    QToolButton* pbImport = presetButton("pbImport", ":/res/icons/import-icon.png", "Import preset(s)");
    QPushButton* pbUnlink = named(new QPushButton(QIcon(QStringLiteral(":/res/icons/ban-128.png")), tr("Unlink")), "pbUnlink");
    QLabel* lblLinkPath = label("lblLinkPath", ":Link path goes here", Qt::AlignLeft | Qt::AlignVCenter);
    QGroupBox* groupBox = named(new QGroupBox(tr("Layer Settings")), "groupBox");
    QComboBox* cbImgMode = named(new QComboBox, "cbImgMode");
    QCheckBox* cbNegative = named(new QCheckBox(tr("Negative Image")), "cbNegative");
    QDoubleSpinBox* sbHalftoneCells = doubleBox("sbHalftoneCells", 10.0, 200.0, 5.0, 1, 50.0);
    QDoubleSpinBox* sbImgInterval = doubleBox("sbImgInterval", 0.02, 10.0, 0.01, 3, 0.1);
    QDoubleSpinBox* sbHalftoneAngle = doubleBox("sbHalftoneAngle", -90.0, 90.0, 5.0, 1, 0.0);
    QDoubleSpinBox* sbImgDPI = doubleBox("sbImgDPI", 5.0, 2540.0, 1.0, 1, 254.0);
    QGroupBox* groupBox_2 = named(new QGroupBox(tr("Image Settings")), "groupBox_2");
    QSlider* hsContrast = slider("hsContrast", -70, 70, 5);
    QSpinBox* sbContrast = intBox("sbContrast", -100, 100);
    QSlider* hsBrightness = slider("hsBrightness", -70, 70, 5);
    QSpinBox* sbBrightness = intBox("sbBrightness", -100, 100);
    QSlider* hsGamma = slider("hsGamma", 0, 80, 5);
    QDoubleSpinBox* sbGamma = doubleBox("sbGamma", 0.0, 4.0, 0.05, 3, 1.0);
    QSlider* hsEnhanceRadius = slider("hsEnhanceRadius", 0, 50);
    QSpinBox* sbEnhanceRadius = intBox("sbEnhanceRadius", 0, 50);
    QSlider* hsEnhanceAmount = slider("hsEnhanceAmount", 0, 150);
    QSpinBox* sbEnhanceAmount = intBox("sbEnhanceAmount", 0, 1500, 10);
    QDialogButtonBox* buttonBox =
        named(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel), "buttonBox");

    explicit Form(QDialog* dialog);
    void buildLayerSettings();
    void buildImageSettings();
};

AdjustImageDialog::Form::Form(QDialog* dialog)
{
    dialog->setObjectName(QStringLiteral("AdjustImageDialog"));
    dialog->setWindowTitle(tr("Adjust Image"));
    dialog->resize(968, 674);
    dialog->setSizeGripEnabled(true);
    auto* grid = new QGridLayout(dialog);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setSpacing(2);

    auto* views = new QHBoxLayout;
    auto* line = named(new QFrame, "line");
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    views->addWidget(bmMapOriginal, 1);
    views->addWidget(line);
    views->addWidget(bmMapProcessed, 1);
    grid->addLayout(views, 0, 0, 1, 2);
    grid->setRowStretch(0, 1);

    auto* sizes = new QHBoxLayout;
    cbInvertDisplay->setToolTip(tr("Show output preview using black background and white lines\nto show expected "
                                   "result on slate, white tile painted black, and similar."));
    sizes->addWidget(label("label_8", ""), 1);
    sizes->addWidget(lblInputSize, 2);
    sizes->addWidget(label("label_7", ""), 2);
    sizes->addWidget(lblOutputSize, 2);
    sizes->addWidget(cbInvertDisplay, 1);
    grid->addLayout(sizes, 1, 0, 1, 2);

    auto* presets = named(new QHBoxLayout, "layoutPreset");
    cmbPreset->setMinimumWidth(250);
    presets->addWidget(pbReset);
    presets->addStretch(1);
    presets->addWidget(label("lblPreset", "Presets"));
    for (QWidget* w : std::initializer_list<QWidget*>{cmbPreset, pbSavePreset, pbDeletePreset, pbExport, pbImport})
        presets->addWidget(w);
    grid->addLayout(presets, 2, 0, 1, 2);

    auto* link = named(new QHBoxLayout, "HoriLinkedLayout_3");
    pbUnlink->setFixedWidth(80);
    lblLinkPath->setIndent(3);
    link->addWidget(pbUnlink);
    link->addWidget(lblLinkPath, 1);
    grid->addLayout(link, 3, 0, 1, 2);

    buildLayerSettings();
    buildImageSettings();
    grid->addWidget(groupBox, 4, 0);
    grid->addWidget(groupBox_2, 4, 1);
    grid->addWidget(buttonBox, 5, 1);
    QObject::connect(buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);

    QWidget* order[] = {cbImgMode,  sbHalftoneCells, sbHalftoneAngle, cbNegative, sbImgInterval, sbImgDPI,
                        hsContrast, sbContrast,      hsBrightness,    sbBrightness, hsGamma,     sbGamma,
                        hsEnhanceRadius, sbEnhanceRadius, hsEnhanceAmount, sbEnhanceAmount};
    for (size_t i = 1; i < std::size(order); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

void AdjustImageDialog::Form::buildLayerSettings()
{
    auto* grid = new QGridLayout(groupBox);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setSpacing(3);
    for (int mode = 0; mode <= Dither_Grayscale; ++mode)
        cbImgMode->addItem(tr(qPrintable(ditherModeName(mode))));
    cbImgMode->setItemText(Dither_Dithered, tr("Dither"));
    cbNegative->setMinimumHeight(24);
    cbNegative->setLayoutDirection(Qt::RightToLeft);
    cbNegative->setToolTip(tr("Invert or negate the image. Useful for engraving acrylic, mirrors, or dark surfaces"));
    grid->addWidget(label("label_3", "Image Mode:"), 1, 0);
    grid->addWidget(cbImgMode, 1, 1);
    grid->addWidget(cbNegative, 1, 2, 1, 2);
    const struct {
        int row, column;
        const char* name;
        const char* text;
        QDoubleSpinBox* box;
        const char* tip;
        bool labelTip;
    } rows[] = {
        {2, 0, "lblHalftoneCells", "Cells per inch", sbHalftoneCells,
         "Number of halftone shading dots to compute per inch", true},
        {2, 2, "lblImgInterval", "Line Interval (mm)", sbImgInterval,
         "Spacing between sucessive lines emitted by the laser", true},
        {3, 0, "lblHalftoneAngle", "Halftone angle", sbHalftoneAngle, "Angle of halftone shading pattern", true},
        {3, 2, "label_21", "DPI", sbImgDPI, "How many horizontal dots to cut per inch", false},
    };
    for (const auto& row : rows) {
        QLabel* l = label(row.name, row.text);
        if (row.labelTip)
            l->setToolTip(tr(row.tip));
        row.box->setToolTip(tr(row.tip));
        grid->addWidget(l, row.row, row.column);
        grid->addWidget(row.box, row.row, row.column + 1);
    }
}

void AdjustImageDialog::Form::buildImageSettings()
{
    auto* grid = new QGridLayout(groupBox_2);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setSpacing(3);
    const int stretch[] = {2, 6, 1, 2, 6, 1};
    for (int c = 0; c < 6; ++c)
        grid->setColumnStretch(c, stretch[c]);
    hsGamma->setValue(40);
    sbGamma->setAlignment(Qt::AlignCenter);
    const struct {
        int row, column;
        const char* name;
        const char* text;
        QSlider* slider;
        QAbstractSpinBox* box;
    } rows[] = {
        {0, 0, "label", "Contrast:", hsContrast, sbContrast},
        {0, 3, "label_5", "Enhance Radius:", hsEnhanceRadius, sbEnhanceRadius},
        {1, 0, "label_2", "Brightness:", hsBrightness, sbBrightness},
        {1, 3, "label_6", "Enhance Amount:", hsEnhanceAmount, sbEnhanceAmount},
        {2, 0, "label_4", "Gamma:", hsGamma, sbGamma},
    };
    for (const auto& row : rows) {
        QLabel* l = label(row.name, row.text);
        grid->addWidget(l, row.row, row.column);
        grid->addWidget(row.slider, row.row, row.column + 1);
        grid->addWidget(row.box, row.row, row.column + 2);
        if (row.slider == hsGamma) {
            const QString tip = tr("Gamma curve value, for mid-tone brightness.  1.0 is normal.");
            for (QWidget* w : std::initializer_list<QWidget*>{l, row.slider, row.box})
                w->setToolTip(tip);
        }
    }
}

AdjustImageDialog::AdjustImageDialog(QWidget* parent) : QDialog(parent), ui(std::make_unique<Form>(this))
{
    setWindowFlags(Qt::Window);
    connectControls();
    refreshPresetList();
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
    Form& f = *ui;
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
    connect(f.pbDeletePreset, &QToolButton::clicked, this, &D::on_pbDeletePreset_clicked);
    connect(f.cmbPreset, &QComboBox::activated, this, &D::on_cmbPreset_activated);
    connect(f.pbReset, &QPushButton::clicked, this, &D::on_pbReset_clicked);
    connect(f.pbExport, &QToolButton::clicked, this, &D::on_pbExport_clicked);
    connect(f.pbImport, &QToolButton::clicked, this, &D::on_pbImport_clicked);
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
    const Preferences* prefs = globalPreferences();
    for (BitmapInteractionWidget* view : {ui->bmMapOriginal, ui->bmMapProcessed}) {
        view->signX = prefs && prefs->mirrorX() ? -1.0f : 1.0f;
        view->signY = prefs && prefs->mirrorY() ? 1.0f : -1.0f;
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
    Form& f = *ui;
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
    Form& f = *ui;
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
    Form& f = *ui;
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
    Form& f = *ui;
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

bool AdjustImageDialog::loadPresets()
{
    builtInPresetsFile.load(kBuiltInPresets);
    if (builtInPresetsFile.value.typeId() == QMetaType::QVariantMap)
        builtInPresets = builtInPresetsFile.value.toMap();
    else
        qDebug() << "Failed to load Image Presets." << builtInPresetsFile.errorText;
    const bool held = userPresetsFile.load(userImagePresetsPath());
    if (userPresetsFile.value.typeId() != QMetaType::QVariantMap)
        userPresetsFile.value = QVariantMap();
    userPresets = userPresetsFile.value.toMap();
    return held;
}

void AdjustImageDialog::refreshPresetList(bool reload)
{
    if (reload)
        loadPresets();
    QComboBox* list = ui->cmbPreset;
    list->clear();
    list->addItem(QString());
    list->addItem(tr("-----Built-In Presets-----"), false);
    for (auto it = builtInPresets.cbegin(); it != builtInPresets.cend(); ++it)
        list->addItem(it.key(), true);
    list->addItem(tr("-------User Presets-------"), false);
    for (auto it = userPresets.cbegin(); it != userPresets.cend(); ++it)
        list->addItem(it.key(), it.key());
}

bool AdjustImageDialog::saveUserPresets()
{
    userPresetsFile.value = userPresets;
    presetsFolderPath();
    if (userPresetsFile.save(userImagePresetsPath()))
        return true;
    showCriticalMessage(tr("Error saving presets"), userPresetsFile.errorText, false, false, this);
    return false;
}

void AdjustImageDialog::selectUserPreset(const QString& name)
{
    for (int i = 0; i < ui->cmbPreset->count(); ++i) {
        const QVariant data = ui->cmbPreset->itemData(i);
        if (data.typeId() == QMetaType::QString && data.toString() == name) {
            ui->cmbPreset->setCurrentIndex(i);
            return;
        }
    }
}

bool AdjustImageDialog::currentPreset(QString& name, QVariantMap& record, bool& builtIn) const
{
    const QVariant data = ui->cmbPreset->currentData();
    builtIn = data.typeId() == QMetaType::Bool && data.toBool();
    if (builtIn)
        name = ui->cmbPreset->currentText();
    else if (data.typeId() == QMetaType::QString)
        name = data.toString();
    else
        return false;
    const QVariantMap& store = builtIn ? builtInPresets : userPresets;
    if (!store.contains(name))
        return false;
    record = store.value(name).toMap();
    return true;
}

void AdjustImageDialog::on_cmbPreset_activated(int)
{
    QString name;
    QVariantMap record;
    bool builtIn = false;
    if (!bitmap || !setting || !currentPreset(name, record, builtIn))
        return;
    ImagePresets::apply(record, *setting, *bitmap, !setting->ResolveLibraryLink(), galvo());
    loadControls();
    updatePreview(false, true, false);
}

void AdjustImageDialog::on_pbSavePreset_clicked()
{
    if (!bitmap || !setting)
        return;
    QString name;
    QVariantMap record;
    bool builtIn = false;
    QList<ImagePresetField> fields;
    if (currentPreset(name, record, builtIn)) {
        fields = ImagePresets::fieldsOf(record);
        if (builtIn)
            name += tr(" (copy)");
    } else {
        name.clear();
    }
    if (fields.isEmpty())
        fields = ImagePresets::allFields();
    SaveImagePresetDialog save(this);
    save.setup(name, fields, builtInPresets.keys(), userPresets.keys());
    if (save.exec() != QDialog::Accepted)
        return;
    userPresets.insert(save.presetName(), ImagePresets::recordOf(*setting, *bitmap, save.presetFields()));
    refreshPresetList(saveUserPresets());
    selectUserPreset(save.presetName());
}

void AdjustImageDialog::on_pbDeletePreset_clicked()
{
    const QVariant data = ui->cmbPreset->currentData();
    if (data.typeId() != QMetaType::QString || !userPresets.contains(data.toString()))
        return;
    const QString name = data.toString();
    if (!showWarningMessage(tr("Delete Image Preset"), tr("Are you sure you want to delete the preset \"%1\"?").arg(name),
                            true, false, this))
        return;
    userPresets.remove(name);
    refreshPresetList(saveUserPresets());
}

QString AdjustImageDialog::presetFilter() const
{
    return tr("%1 Image Presets (%2)").arg(QStringLiteral("Corvane"), QStringLiteral("*.qvimg"));
}

QString AdjustImageDialog::presetFolder() const
{
    const Preferences* prefs = globalPreferences();
    return prefs && !prefs->LastExportPath.isEmpty() ? prefs->LastExportPath : documentsFolderPath();
}

void AdjustImageDialog::rememberPresetFolder(const QString& file)
{
    if (Preferences* prefs = globalPreferences())
        prefs->LastExportPath = QFileInfo(file).absolutePath();
}

void AdjustImageDialog::on_pbExport_clicked()
{
    if (userPresets.isEmpty())
        return;
    QString current;
    QVariantMap record;
    bool builtIn = false;
    QStringList checked;
    if (currentPreset(current, record, builtIn) && !builtIn)
        checked.append(current);
    PresetExportChooserDialog chooser(tr("Export Image Presets"), userPresets.keys(), true, checked, this);
    if (chooser.exec() != QDialog::Accepted)
        return;
    const QStringList files = openFilesDialog(this, tr("Export Image Presets"), presetFilter(), presetFolder(),
                                              SaveFile, QString(), QStringLiteral("qvimg"));
    if (files.isEmpty())
        return;
    rememberPresetFolder(files.first());
    QVariantMap chosen;
    for (const QString& name : chooser.checked()) {
        if (userPresets.contains(name))
            chosen.insert(name, userPresets.value(name));
    }
    QString error;
    if (!ImagePresets::write(files.first(), chosen, &error))
        showCriticalMessage(tr("Error exporting presets"), tr("Unable to open file: %1").arg(files.first()), false,
                            false, this);
}

void AdjustImageDialog::on_pbImport_clicked()
{
    const QStringList files = openFilesDialog(this, tr("Import Image Presets"), presetFilter(), presetFolder(),
                                              OpenOneFile, QString(), QString());
    if (files.isEmpty())
        return;
    rememberPresetFolder(files.first());
    const ImagePresets::FileRead read = ImagePresets::read(files.first());
    const QString title = tr("Error importing presets");
    switch (read.status) {
    case ImagePresets::ReadStatus::NoValue:
        showCriticalMessage(title, read.errorText, false, false, this);
        return;
    case ImagePresets::ReadStatus::NotAnObject:
        showCriticalMessage(title, tr("Image preset import data is invalid."), false, false, this);
        return;
    case ImagePresets::ReadStatus::Empty:
        showCriticalMessage(title, tr("No data found in preset import file."), false, false, this);
        return;
    case ImagePresets::ReadStatus::Ok:
        break;
    }
    QStringList chosen = read.presets.keys();
    if (chosen.size() > 1) {
        PresetExportChooserDialog chooser(tr("Import Image Presets"), chosen, false, chosen, this);
        if (chooser.exec() != QDialog::Accepted)
            return;
        chosen = chooser.checked();
    }
    if (chosen.isEmpty())
        return;
    const QDateTime now = clock();
    for (const QString& name : chosen)
        userPresets.insert(userPresets.contains(name) ? ImagePresets::importName(name, now) : name,
                           read.presets.value(name));
    refreshPresetList(saveUserPresets());
}
