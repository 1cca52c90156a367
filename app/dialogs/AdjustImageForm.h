#pragma once

#include "widgets/BitmapInteractionWidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>

class QDialog;

// The "Adjust Image" form, built in code with the designer names ("cbImgMode",
// "hsGamma", ...), so tests and style sheets find the controls by name: the
// two views, the preset row, the link row, the layer and the image settings.
class AdjustImageForm
{
public:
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

    explicit AdjustImageForm(QDialog* dialog);

private:
    void buildLayerSettings();
    void buildImageSettings();

    // The makers of the controls, each named as the designer named it.
    template <typename W>
    static W* named(W* widget, const char* name)
    {
        widget->setObjectName(QString::fromLatin1(name));
        return widget;
    }
    static QString tr(const char* text, const char* disambiguation = nullptr);
    static QDoubleSpinBox* doubleBox(const char* name, double low, double high, double step, int decimals,
                                     double value);
    static QSpinBox* intBox(const char* name, int low, int high, int step = 1);
    static QSlider* slider(const char* name, int low, int high, int pageStep = 10);
    static QLabel* label(const char* name, const char* text,
                         Qt::Alignment alignment = Qt::AlignRight | Qt::AlignVCenter);
    static QToolButton* presetButton(const char* name, const char* icon, const char* tip);
};
