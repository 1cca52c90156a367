#pragma once

#include "layers/QuickCutSettings.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

class AppContext;
class CutListView;
class CutSetting;
class LayerPalette;
class QAbstractButton;
class QAction;
class QDragTreeWidget;
class QEvent;
class QModelIndex;
class QPoint;
class QToolBar;
class QTreeWidgetItem;
class QWidget;

// The widgets of the "Cuts / Layers" dock and the palette bar, as the main
// window's form names them.
struct LayerPanelWidgets {
    QDragTreeWidget* tvCutSettings = nullptr;
    QToolBar* tbCutPalette = nullptr;
    QuickCutWidgets quick;
    QWidget* lblFrequency = nullptr;
    QWidget* lblQPulseWidth = nullptr;
    QAbstractButton* pbIncPriority = nullptr;
    QAbstractButton* pbDecPriority = nullptr;
    QAbstractButton* pbCopyCut = nullptr;
    QAbstractButton* pbPasteCut = nullptr;
    QAbstractButton* pbDeleteLayer = nullptr;
    QAbstractButton* pbUnlinkLayer = nullptr;
    // Holds the form's layer commands, found by their object names
    // ("actionSort_Cuts_Last", the palette's "actionCut_0" ...).
    QObject* actionOwner = nullptr;
};

// The layer list, the palette buttons and the quick cut settings: the list
// follows the layer tables and the selection, the palette puts the selection
// on a layer, the list's buttons, menus and commands change the layers as
// undo steps, and the boxes below edit the selected layer. The window builds
// it once its form is complete and hands it the application events.
class LayerPanel : public QObject
{
    Q_OBJECT
public:
    // initializing: set while the window is still being built (the quick
    // boxes write nothing meanwhile).
    LayerPanel(AppContext& context, const LayerPanelWidgets& widgets, const bool* initializing);
    ~LayerPanel() override;

    // The layer events' work: true for the codes only the layer list takes.
    bool handleEvent(QEvent* event);

    CutSetting* selectedCutSetting() const;
    // The palette slot new shapes take, checked on the palette bar.
    void setCurrentLayerIndex(int index);
    // Puts the list in line with the layer tables and the use counts.
    void updateCutList();
    void updateCutListItem(CutSetting* setting);
    // Counts every layer unused again and rebuilds the list.
    void resetCutList();
    void selectFirstUsedCutSetting();
    // Selects the layer the selected shapes share (groups by their members).
    void updateCutTypeFromSelection();
    // The device-dependent parts of the list and quick settings; a step of
    // device selection, after the driver is created.
    void applyDevice();
    void refreshPaletteIcons(bool showLabels);
    void updatePaletteToolTips();
    void updateCutListIconSize();
    // The list's column headers in the current language.
    void retranslate();
    void assignSelectionToLayer(int index);
    void setAllLayersOutput(bool enable, int exceptionRow);
    void setAllLayersHidden(bool hide, int exceptionRow);
    void incLayerPriority();
    void decLayerPriority();
    void redrawQuickCutSettings();
    void reloadQuickCutTabs(CutSetting* setting);
    // The shapes of the selected layer become the selection (one undo step).
    void selectLayerVectors();
    void flashSelectedLayer();
    // The hooks that are empty, by name (the start-up check).
    QStringList emptyHooks() const;

    // Answers the layer commands' Yes/No warnings: message boxes unless
    // replaced (tests).
    std::function<bool(const QString& title, const QString& text)> question;

private:
    void createCutList();
    void createQuickCuts(const QuickCutWidgets& quick, const bool* initializing);
    void connectList();
    void connectQuickCuts();
    void connectCommands();
    QAction* formAction(const char* name) const;
    bool ask(const QString& title, const QString& text);
    void updatePaletteToolTip(int index);
    void toggleEachLayer(const QString& groupName, int field, bool includeTools);
    void setAllLayersAir(const QString& groupName, bool on);
    void moveSelectedLayerLater();
    void moveSelectedLayerEarlier();
    void layerMoved(int to);
    void rowClicked();
    void listSelectionChanged();
    void copyLayerSettings();
    void pasteLayerSettings();
    void deleteSelectedLayer();
    void unlinkSelectedLayer();
    void showRowMenu(const QPoint& pos);
    void showHeaderMenu();
    void editLayers(const QModelIndex& index);

    AppContext& context;
    LayerPanelWidgets w;
    std::unique_ptr<LayerPalette> palette;
    std::unique_ptr<CutListView> cutList;
    std::unique_ptr<QuickCutSettings> quickCuts;
};
