#pragma once

#include "layers/QuickCutSettings.h"

#include <QObject>
#include <QSet>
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
class UndoNode;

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

    // The widgets of a form that names them as the main window's does.
    template <typename Form>
    static LayerPanelWidgets of(Form& form, QObject& actionOwner);
};

template <typename Form>
LayerPanelWidgets LayerPanelWidgets::of(Form& f, QObject& actionOwner)
{
    LayerPanelWidgets w;
    w.tvCutSettings = f.tvCutSettings;
    w.tbCutPalette = f.tbCutPalette;
    QuickCutWidgets& q = w.quick;
    q.stackCutInfo = f.stackCutInfo;
    q.gbCutInfoBox = f.gbCutInfoBox;
    q.tabCuts = f.tabCuts;
    q.rbLaser1 = f.rbLaser1;
    q.rbLaser2 = f.rbLaser2;
    q.cbLaserEnabled = f.cbLaserEnabled;
    q.lblCutColor = f.lblCutColor;
    q.lblLinkPath = f.lblLinkPath;
    q.lblMinPower = f.lblMinPower;
    q.lblMaxPower = f.lblMaxPower;
    q.lblInterval = f.lblInterval;
    q.sbSpeed = f.sbSpeed;
    q.sbMinPower = f.sbMinPower;
    q.sbMaxPower = f.sbMaxPower;
    q.sbFrequency = f.sbFrequency;
    q.sbQPulseWidth = f.sbQPulseWidth;
    q.sbMaterialHeight = f.sbMaterialHeight;
    q.sbSupportHeight = f.sbSupportHeight;
    q.sbNumberOfPasses = f.sbNumberOfPasses;
    q.sbInterval = f.sbInterval;
    w.lblFrequency = f.lblFrequency;
    w.lblQPulseWidth = f.lblQPulseWidth;
    w.pbIncPriority = f.pbIncPriority;
    w.pbDecPriority = f.pbDecPriority;
    w.pbCopyCut = f.pbCopyCut;
    w.pbPasteCut = f.pbPasteCut;
    w.pbDeleteLayer = f.pbDeleteLayer;
    w.pbUnlinkLayer = f.pbUnlinkLayer;
    w.actionOwner = &actionOwner;
    return w;
}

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

    CutSetting* selectedCutSetting() const;
    // The palette slot new shapes take, checked on the palette bar.
    void setCurrentLayerIndex(int index);
    // Puts the list in line with the layer tables and the use counts.
    void updateCutList();
    void updateCutListItem(CutSetting* setting);
    // A layer's settings changed: its row and the quick settings show them.
    void followCutSetting(CutSetting* setting);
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
    // The speed (mm/s) the quick speed box stands for; 0 with no layer chosen.
    double shownSpeed() const;
    void reloadQuickCutTabs(CutSetting* setting);
    // The shapes of the selected layer become the selection (one undo step).
    void selectLayerVectors();
    void flashSelectedLayer();
    // The hooks that are empty, by name (the start-up check).
    QStringList emptyHooks() const;
    // Whether the action is one of the layer commands the panel connected.
    bool servesAction(const QAction* action) const { return commandActions.contains(action); }

    // Answers the layer commands' Yes/No warnings: message boxes unless
    // replaced (tests).
    std::function<bool(const QString& title, const QString& text)> question;

private:
    // The project's layer changes and the requests the list follows.
    void followProject();
    void createCutList();
    void createQuickCuts(const QuickCutWidgets& quick, const bool* initializing);
    void connectList();
    void connectQuickCuts();
    void connectCommands();
    QAction* formAction(const QString& name) const;
    bool ask(const QString& title, const QString& text);
    void updatePaletteToolTip(int index);
    // Sets the flag of every listed layer (but the exception row, which gets
    // the opposite) as one step.
    void setEachLayerFlag(const QString& groupName, bool CutSetting::*flag, int field, bool value,
                          int exceptionRow, bool includeTools);
    void toggleEachLayer(const QString& groupName, int field, bool includeTools);
    void setAllLayersAir(const QString& groupName, bool on);
    // Records the changes of the listed layers (tools only when included) as
    // one named step; change gives null for a layer that stays as it is.
    void changeEachLayer(const QString& groupName, bool includeTools,
                         const std::function<UndoNode*(CutSetting& layer, int row)>& change);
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
    QSet<const QAction*> commandActions;
};
