#include "layers/AdjustImage.h"

#include "context/AppContext.h"
#include "context/MachineSession.h"
#include "dialogs/AdjustImageDialog.h"
#include "files/AutosaveKeeper.h"
#include "layers/LayerPanel.h"
#include "messages/MessageBoxes.h"

#include "cutsettings/CutSetting.h"
#include "laser/framework/Protocol.h"
#include "shapes/BitmapShape.h"
#include "undo/UndoSelection.h"
#include "undo/UndoChangeShapeProperties.h"
#include "undo/UndoGroup.h"
#include "undo/UndoHistory.h"
#include "undo/UndoReplaceCutSetting.h"

#include <QAction>
#include <QCoreApplication>

#include <optional>

namespace {

// The image shapes' adjustments the Adjust Image dialog edits, with how the
// property is stored.
struct ImageAdjustment {
    int row;
    int valueType;
    float AdjustImageDialog::* floatValue;
    qint32 AdjustImageDialog::* intValue;
};

const ImageAdjustment imageAdjustments[] = {
    {BitmapShape::GammaRow, UndoChangeShapeProperties::FloatValue, &AdjustImageDialog::Gamma, nullptr},
    {BitmapShape::ContrastRow, UndoChangeShapeProperties::FloatValue, &AdjustImageDialog::Contrast, nullptr},
    {BitmapShape::BrightnessRow, UndoChangeShapeProperties::FloatValue, &AdjustImageDialog::Brightness, nullptr},
    {BitmapShape::EnhanceRadiusRow, UndoChangeShapeProperties::IntValue, nullptr, &AdjustImageDialog::EnhanceRadius},
    {BitmapShape::EnhanceAmountRow, UndoChangeShapeProperties::FloatValue, &AdjustImageDialog::EnhanceAmount, nullptr},
};

double imageValue(BitmapShape* image, const ImageAdjustment& adjustment)
{
    if (adjustment.intValue) {
        qint32 value = 0;
        image->GetPropertyInt(adjustment.row, value);
        return value;
    }
    float value = 0.0f;
    image->GetPropertyFloat(adjustment.row, value);
    return value;
}

double dialogValue(const AdjustImageDialog& dialog, const ImageAdjustment& adjustment)
{
    return adjustment.intValue ? double(dialog.*adjustment.intValue) : double(dialog.*adjustment.floatValue);
}

// The layer with the dialog's raster options, or nothing when they are the layer's own.
std::optional<CutSetting> adjustedLayer(const CutSetting& layer, const AdjustImageDialog& dialog)
{
    const bool same = layer.ditherMode == dialog.ditherMode && layer.dpi == dialog.dpi &&
                      layer.ConstParams().interval == dialog.interval && layer.negative == dialog.negative &&
                      layer.cellsPerInch == dialog.cellsPerInch && layer.halftoneAngle == dialog.halftoneAngle &&
                      layer.LinkPath == dialog.LinkPath;
    if (same)
        return std::nullopt;
    CutSetting copy;
    copy.Assign(layer);
    copy.ditherMode = dialog.ditherMode;
    copy.dpi = dialog.dpi;
    copy.Params().interval = dialog.interval;
    copy.negative = dialog.negative;
    copy.cellsPerInch = dialog.cellsPerInch;
    copy.halftoneAngle = dialog.halftoneAngle;
    copy.LinkPath = dialog.LinkPath;
    return copy;
}

} // namespace

AdjustImage::AdjustImage(AppContext& context, LayerPanel& layers, QAction* action, QObject* parent)
    : QObject(parent), context(context), layers(layers)
{
    connect(action, &QAction::triggered, this, &AdjustImage::run);
}

void AdjustImage::run()
{
    if (context.selection().list.shapes.isEmpty() || context.selection().list.shapes.first()->GetType() != ShapeKind::Bitmap)
        return;
    auto* image = static_cast<BitmapShape*>(context.selection().list.shapes.first());
    CutSetting* layer = image->cutSetting;
    if (layer && layer->passThrough) {
        showInfoMessage(QCoreApplication::translate("MainWindow", "Pass-through enabled"),
                        QCoreApplication::translate("MainWindow",
                                                    "The settings layer for this image has Pass-Through mode "
                                                    "enabled.\nPlease disable Pass-Through on the layer before "
                                                    "adjusting the image."),
                        false, false, context.dialogParent());
        return;
    }
    context.autosave()->stop();
    AdjustImageDialog dialog(context.preferences(), context.dialogParent());
    dialog.driver = context.machine().driver();
    dialog.setBitmap(image);
    if (dialog.exec() == QDialog::Accepted)
        commit(image, dialog);
    context.autosave()->start();
}

void AdjustImage::commit(BitmapShape* image, const AdjustImageDialog& dialog)
{
    // Built as a group of its own rather than through beginGroup/endGroup,
    // which would unwrap a single change: the step keeps the command's name.
    auto* step = new UndoGroup;
    step->setName(QCoreApplication::translate("MainWindow", "Adjust Image"));
    if (CutSetting* layer = image->cutSetting) {
        if (const std::optional<CutSetting> changed = adjustedLayer(*layer, dialog)) {
            step->addNewest(new UndoReplaceCutSetting(layer, *changed, false));
            layers.redrawQuickCutSettings();
        }
    }
    for (const ImageAdjustment& adjustment : imageAdjustments) {
        const double value = dialogValue(dialog, adjustment);
        if (value != imageValue(image, adjustment))
            step->addNewest(new UndoChangeShapeProperties(image, adjustment.row, adjustment.valueType, value, true));
    }
    if (step->newestChild())
        context.undo().push(step);
    else
        delete step;
}
