#include "dialogs/AdjustImageForm.h"

#include "image/DitherMode.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>

QString AdjustImageForm::tr(const char* text, const char* disambiguation)
{
    return QCoreApplication::translate("AdjustImageDialog", text, disambiguation);
}

QDoubleSpinBox* AdjustImageForm::doubleBox(const char* name, double low, double high, double step, int decimals,
                                           double value)
{
    auto* box = named(new QDoubleSpinBox, name);
    box->setDecimals(decimals);
    box->setRange(low, high);
    box->setSingleStep(step);
    box->setValue(value);
    return box;
}

QSpinBox* AdjustImageForm::intBox(const char* name, int low, int high, int step)
{
    auto* box = named(new QSpinBox, name);
    box->setRange(low, high);
    box->setSingleStep(step);
    box->setAlignment(Qt::AlignCenter);
    return box;
}

QSlider* AdjustImageForm::slider(const char* name, int low, int high, int pageStep)
{
    auto* s = named(new QSlider(Qt::Horizontal), name);
    s->setRange(low, high);
    s->setPageStep(pageStep);
    return s;
}

QLabel* AdjustImageForm::label(const char* name, const char* text, Qt::Alignment alignment)
{
    auto* l = named(new QLabel(tr(text)), name);
    l->setAlignment(alignment);
    return l;
}

QToolButton* AdjustImageForm::presetButton(const char* name, const char* icon, const char* tip)
{
    auto* button = named(new QToolButton, name);
    const QIcon picture(QString::fromLatin1(icon));
    button->setIcon(picture);
    if (picture.isNull())
        button->setText(QStringLiteral("..."));
    button->setToolTip(tr(tip));
    return button;
}


AdjustImageForm::AdjustImageForm(QDialog* dialog)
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

void AdjustImageForm::buildLayerSettings()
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
         "Spacing between successive lines emitted by the laser", true},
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

void AdjustImageForm::buildImageSettings()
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
