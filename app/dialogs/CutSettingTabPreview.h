#pragma once

#include "undo/UndoNode.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class CutSetting;
class ProjectDocument;
class QCheckBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class QSpinBox;
class QWidget;
class Shape;
struct DisplayUnits;
struct TabParams;

// The tab (bridge) controls both layer editors have, under the same names.
struct TabControls {
    QGroupBox* group = nullptr;
    QRadioButton* automatic = nullptr;
    QRadioButton* manual = nullptr;
    QRadioButton* useSpacing = nullptr;
    QRadioButton* useCount = nullptr;
    QDoubleSpinBox* size = nullptr;
    QDoubleSpinBox* spacing = nullptr;
    QSpinBox* count = nullptr;
    QSpinBox* countMax = nullptr;
    QCheckBox* limitMax = nullptr;
    QCheckBox* skipInner = nullptr;
    QLabel* minTabsLabel = nullptr;
    QSpinBox* cutPower = nullptr;
};

// Changes the editors made to the live shapes, each already applied.
using LiveTabSteps = std::vector<std::unique_ptr<UndoNode>>;

// The live tab preview of a layer editor. While the editor is open, the
// canvas draws the current live layer's applied-tab snapshot, which the tab
// controls edit directly. Clearing tabs and switching the shapes' tab mode
// change the live shapes at once: each change is an undo command held here,
// undone on Cancel and handed to the caller on OK, so that it becomes one
// step of the caller's group. The preview also owns the editor's updating
// flag (set while a form is filled) and its questions.
class CutSettingTabPreview
{
public:
    // A Yes/No question (default No): a warning box or a question box.
    enum class QuestionKind { Warning, Question };
    using QuestionHandler = std::function<bool(QuestionKind kind, const QString& title, const QString& text)>;

    // Lengths show in `units` (the control display units); the live tab
    // changes repaint `canvas` (none: nothing shows them).
    CutSettingTabPreview(QWidget* dialog, const DisplayUnits& units, QWidget* canvas);
    ~CutSettingTabPreview();
    CutSettingTabPreview(const CutSettingTabPreview&) = delete;
    CutSettingTabPreview& operator=(const CutSettingTabPreview&) = delete;

    void setControls(const TabControls& tabControls) { controls = tabControls; }
    const TabControls& tabControls() const { return controls; }
    // The layers of the layer list and their document; stand-alone editing
    // has none, and then nothing outside the form changes.
    void setLiveLayers(const QList<CutSetting*>& layers, ProjectDocument* document);
    void setCurrentRow(int row) { currentRow = row; }

    // Questions go through the message boxes unless a handler is set (tests).
    void setQuestionHandler(QuestionHandler handler) { questionHandler = std::move(handler); }
    bool ask(QuestionKind kind, const QString& title, const QString& text) const;

    // The current layer previews the shown tab values when the shown
    // sub-layer is a line with tabs; every other layer draws its own.
    void update(const TabParams& shown, bool lineWithTabs);

    // The tab controls' slots (the editors forward theirs).
    void sizeChanged(double shownSize);
    void spacingChanged(double shownSpacing);
    void countChanged(int count);
    void countMaxChanged(int countMax);
    void limitMaxClicked(bool on);
    void typeChanged();
    void generationChanged(bool enabled, bool manual, bool reset);
    void groupClicked(bool tabsEnabled);
    // Whether the current layer's tabs are gone (or there were none).
    bool clearTabs();
    void updateUi();
    void updateLimits();

    // Asks the canvas to draw again.
    void repaint() const;

    // Cancel: takes the held changes back, newest first.
    void undoLiveSteps();
    // OK: the held changes, oldest first, for the caller's undo group.
    LiveTabSteps takeLiveSteps();

    // Set while a form is being filled: the slots that write back do nothing.
    bool updating = false;

private:
    CutSetting* current() const;
    QList<Shape*> currentShapes() const;
    void shapesChanged() const;
    void checkManual();
    double toMillimetres(double shown) const;

    QWidget* dialog;
    const DisplayUnits& units;
    QPointer<QWidget> canvas;
    TabControls controls;
    QList<CutSetting*> live;
    ProjectDocument* document = nullptr;
    int currentRow = 0;
    LiveTabSteps steps;
    // hook-default: the message boxes
    QuestionHandler questionHandler;
};
