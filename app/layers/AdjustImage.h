#pragma once

#include <QObject>

class AdjustImageDialog;
class AppContext;
class BitmapShape;
class LayerPanel;
class QAction;

// Adjust Image: the selected image's dialog (gamma, contrast, brightness,
// enhancement, and its layer's raster options), whose accepted changes become
// one "Adjust Image" undo step holding only what changed. Autosave pauses
// while the dialog is open. The window builds it with the form's action,
// which it connects itself; the row in commands/DialogCommands.cpp keeps the
// enable state.
class AdjustImage : public QObject
{
    Q_OBJECT
public:
    AdjustImage(AppContext& context, LayerPanel& layers, QAction* action, QObject* parent = nullptr);

    void run();

private:
    // Records the accepted dialog's changes of the image and its layer.
    void commit(BitmapShape* image, const AdjustImageDialog& dialog);

    AppContext& context;
    LayerPanel& layers;
};
