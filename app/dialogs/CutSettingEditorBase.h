#pragma once

#include "cutsettings/CutSetting.h"
#include "device/UserDevice.h"
#include "image/DitherMode.h"
#include "dialogs/CutSettingTabPreview.h"
#include "widgets/UnitSpinBoxes.h"

#include <QDialog>
#include <QIcon>
#include <QImage>
#include <QList>

#include <array>
#include <cmath>
#include <memory>

class Preferences;
class ProjectDocument;
class Protocol;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTabBar;
class QToolButton;

// The widgets both layer editors' forms have, under the same object names.
struct EditorForm {
    QLineEdit* leLayerName = nullptr;
    QListWidget* lwPalette = nullptr;
    QTabBar* tabCuts = nullptr;
    QToolButton* btnAddSubLayer = nullptr;
    QToolButton* btnCloneSubLayer = nullptr;
    QToolButton* btnRemoveSubLayer = nullptr;
    QCheckBox* cbSubOutput = nullptr;
    QLabel* lblLinkPath = nullptr;
    QPushButton* pbUnlink = nullptr;
    QGroupBox* grp_Tabs = nullptr;
    QDoubleSpinBox* sbInterval = nullptr;
    QDoubleSpinBox* sbLinesPerInch = nullptr;
    QDoubleSpinBox* sbImgInterval = nullptr;
    QSpinBox* sbImgDPI = nullptr;
    QDoubleSpinBox* sbMaxPower = nullptr;
    QDoubleSpinBox* sbMinPower = nullptr;
    QLabel* lblKerfDir = nullptr;
    QCheckBox* cbRampOuter = nullptr;
};

// The shared widgets of a form made by the toolkit's form compiler.
template <typename Form>
EditorForm editorFormOf(const Form& ui)
{
    return {ui.leLayerName,   ui.lwPalette,  ui.tabCuts,    ui.btnAddSubLayer, ui.btnCloneSubLayer, ui.btnRemoveSubLayer,
            ui.cbSubOutput,   ui.lblLinkPath, ui.pbUnlink,      ui.grp_Tabs,         ui.sbInterval,
            ui.sbLinesPerInch, ui.sbImgInterval, ui.sbImgDPI,   ui.sbMaxPower,       ui.sbMinPower,
            ui.lblKerfDir,    ui.cbRampOuter};
}

template <typename Form>
TabControls tabControlsOf(const Form& ui)
{
    return {ui.grp_Tabs,   ui.rbTabsAuto,    ui.rbTabsManual,   ui.rbTabUseSpacing, ui.rbTabUseCount, ui.sbTabSize,
            ui.sbTabSpacing, ui.sbTabCount, ui.sbTabCountMax, ui.cbTabsLimitMax,  ui.cbSkipInner,   ui.lblMinTabs,
            ui.sbTabCutPower};
}

// What a cut settings editor reads of the program: the control units its
// boxes show, the preferences (their simple mode is the editor's beginner
// mode; none: not), the canvas its live tab changes repaint (none: nothing)
// and the machine whose flags it reads and whose default layers its default
// buttons change (none: no flags, the buttons do nothing).
struct CutSettingEditorScope {
    const DisplayUnits& units;
    const Preferences* prefs = nullptr;
    QWidget* canvas = nullptr;
    UserDevice* device = nullptr;
};

// What the gantry editor (CutSettingEdit) and the galvo editor
// (CutSettingEditGalvo) share: they edit copies, one per layer handed in and
// a working copy of the layer on screen, with the same palette list, library
// link display and lock, sub-layer tabs, tab preview, default buttons,
// coupled boxes and unit conversions. The caller reads editedLayers() (layer
// list) or editedSetting() (one setting) after exec and applies them itself.
// The live layers change only through the tab preview (CutSettingTabPreview):
// its changes of the shapes' tabs are undone on Cancel and handed over with
// takeLiveTabSteps() on OK. The device record's default lists change through
// the three default buttons.
class CutSettingEditorBase : public QDialog
{
    Q_OBJECT

public:
    using QuestionKind = CutSettingTabPreview::QuestionKind;
    using QuestionHandler = CutSettingTabPreview::QuestionHandler;

    CutSettingEditorBase(const CutSettingEditorScope& scope, QWidget* parent);
    ~CutSettingEditorBase() override;

    // Layer-list mode: copies of every layer, the one at row shown first. The
    // document holds the layers' shapes, which the tab preview changes.
    void loadLayers(const QList<CutSetting*>& layers, int row, Protocol* driver, ProjectDocument* document = nullptr);
    // Stand-alone mode for one setting: no palette list and no library link.
    void loadCutSetting(CutSetting* setting, Protocol* driver);

    const QList<CutSetting>& editedLayers() const { return edited; }
    const CutSetting& editedSetting() const { return working; }
    // After OK: the tab changes made to the live shapes, for the caller's undo group.
    LiveTabSteps takeLiveTabSteps() { return tabPreview.takeLiveSteps(); }

    // Questions go through the message boxes unless a handler is set (tests).
    void setQuestionHandler(QuestionHandler handler) { tabPreview.setQuestionHandler(std::move(handler)); }

    // Set by stand-alone callers before loading: hides "Output" and the three
    // default buttons.
    bool hideOutputAndDefaults = false;

public slots:
    void done(int result) override;

protected:
    // F1 opens the editor's documentation page.
    void keyPressEvent(QKeyEvent* event) override;
    // The dialog's own size, but never wider than 500 pixels.
    void showEvent(QShowEvent* event) override;

protected slots:
    void on_lwPalette_currentRowChanged(int row);
    void on_tabCuts_currentChanged(int index);
    void on_tabMoved(int from, int to);
    void on_btnAddSubLayer_clicked();
    void on_btnRemoveSubLayer_clicked();
    void on_btnCloneSubLayer_clicked();
    void on_txtSubLayerName_textChanged(const QString& text);
    void on_cbSubOutput_toggled(bool on);
    void on_pbUnlink_clicked();
    void on_pbResetToDefault_clicked();
    void on_pbMakeDefault_clicked();
    void on_pbMakeDefaultForAll_clicked();
    void on_sbLinesPerInch_valueChanged(double value);
    void on_sbInterval_valueChanged(double value);
    void on_sbImgDPI_valueChanged(int dpi);
    void on_sbImgInterval_valueChanged(double value);
    void on_sbMaxPower_editingFinished();
    void on_sbMinPower_editingFinished();
    void on_sbKerf_valueChanged(double value);
    void on_sbRampLength_valueChanged(double value);
    // Tabs and their live preview (CutSettingEditTabs.cpp).
    void on_grp_Tabs_clicked(bool on);
    void UpdateTabsUI();
    void TabsTypeChanged();
    void TabGenChanged(bool enabled, bool manual, bool reset);
    void TabGenChanged(bool enabled, bool manual);
    void TabsUpdateLimits();
    bool ClearTabs();
    void on_rbTabsAuto_clicked(bool checked);
    void on_rbTabsManual_clicked(bool checked);
    void on_rbTabUseSpacing_clicked();
    void on_rbTabUseCount_clicked();
    void on_cbSkipInner_clicked();
    void on_sbTabSize_valueChanged(double value);
    void on_sbTabSpacing_valueChanged(double value);
    void on_sbTabCount_valueChanged(int value);
    void on_sbTabCountMax_valueChanged(int value);
    void on_cbTabsLimitMax_clicked(bool on);
    void on_pbClearAllTabs_clicked();

protected:
    // Called by the derived constructor once its form is set up.
    void setForm(const EditorForm& form, const TabControls& tabs, const QList<QWidget*>& lockable);

    // What each editor does its own way.
    virtual void fillForm() = 0;
    // Reads the form's values into the shown sub-layer (and the layer's own fields).
    virtual void commitSubLayer(SubLayer& set) = 0;
    // Whether a sub-layer of the type gets a "%1 %2" label in the tab bar.
    virtual bool labelsTab(int type) const = 0;
    virtual QColor disabledTabColour() const = 0;
    // The remove button's state after a rebuild with `current` requested.
    virtual bool removeAllowed(int current) const;
    virtual bool tabsMovable() const { return true; }
    virtual QString docsKey() const = 0;

    // Commits the form into the working copy and the edited list.
    void commitForm();
    // The tab boxes from the working copy (after repairing an empty spacing
    // or count), and back.
    void fillTabValues();
    void commitTabValues();
    void fillPalette();
    // The palette's numbered wide icon of a layer, at the list's icon size.
    QIcon paletteIcon(const CutSetting& layer) const;
    void fillLink();
    void setLocked(bool locked);
    void loadLayerIntoWorking(const CutSetting& layer);
    bool isLinked();
    bool isImageLayer() const;
    int colourIndex() const;
    CutSettingList* defaultList(UserDevice* device) const;
    bool ask(QuestionKind kind, const QString& title, const QString& text);
    bool beginnerMode() const;
    bool deviceFlag(const QString& key) const;
    void commitMinMax(QDoubleSpinBox* changed, QDoubleSpinBox* other, bool changedIsMax);
    // An image sub-layer's one disabled "Image", else the three vector modes.
    static void fillCutModeList(QComboBox* box, int type);
    void updateTabPreview();
    const SubLayer& shownSubLayer() const;

    // Sub-layer tabs (CutSettingEditorBaseSubLayers.cpp).
    void rebuildTabs(int requestedIndex);
    QString tabText(int position, const SubLayer& set) const;
    QIcon typeIcon(int type) const;
    void applyEnableRule();
    void colourTab(int index, bool enabled);
    SubLayer defaultSubLayer() const;

    // Value boxes remember what the fill showed; committing reads a box back
    // only when the user changed it, so ranges and rounding never alter a
    // stored value the user did not touch.
    void showValue(QDoubleSpinBox* box, double value);
    void showValue(QSpinBox* box, int value);
    static bool userChanged(const QObject* control, double value);
    static constexpr const char* shownValueProperty = "shownValue";
    void take(const QDoubleSpinBox* box, float& field, double factor = 1.0) const;
    void take(const QSpinBox* box, int& field) const;
    void take(const QSpinBox* box, float& field) const;

    // The scan fields both forms hold under the same names: line interval,
    // lines per inch, angle and ramp.
    template <class Form>
    void showSpacingAndRamp(Form& form, const SubLayer& shown)
    {
        showValue(form.sbInterval, shown.interval * intervalFactor());
        if (shown.interval > 0)
            showValue(form.sbLinesPerInch, 25.4 / shown.interval);
        showValue(form.sbAngle, int(std::lround(shown.angle)));
        setupDistanceSpinBox(units, form.sbRampLength, 0, 10, 0.25, 2);
        setupDistanceSpinBox(units, form.sbRampLength_Image, 0, 10, 0.25, 2);
        showValue(form.sbRampLength, shown.rampLength * distanceFactor());
        showValue(form.sbRampLength_Image, shown.rampLength * distanceFactor());
        form.cbRampOuter->setChecked(shown.rampOuter);
        form.cbRampOuter->setEnabled(shown.rampLength != 0);
        form.sbRampLength_Image->setEnabled(working.ditherMode == Dither_Threshold);
    }

    double distanceFactor() const;
    double intervalFactor() const;
    double speedFactor() const;
    void setInterval(double mm);
    void setImageIntervalFromDpi(int dpi);

    // The control display units, in which lengths and speeds show.
    const DisplayUnits& units;
    const Preferences* preferences;
    UserDevice* const device;
    CutSettingTabPreview tabPreview;
    // The form's updating flag, which the tab slots share.
    bool& updating;
    EditorForm form;
    QList<CutSetting> edited;
    QList<CutSetting*> live;
    int row = 0;
    int subIndex = 0;
    CutSetting working;
    Protocol* driver = nullptr;
    bool standAlone = false;
    bool rebuildingTabs = false;
    bool tabMovedFlag = false;
    QList<QWidget*> lockable;
    // Indexed by cut type; types without an icon have an empty one.
    std::array<QIcon, 5> typeIcons;
    QImage ditherSource;
};
