#pragma once

#include "shapes/ArrayParams.h"
#include "document/DocumentLinks.h"

#include "geometry/Rect2.h"

#include <QDialog>

#include <memory>

class AppContext;
class ArrayShape;
class CloneObserver;
class Shape;

namespace Ui {
class GridArrayDialog;
}

// Lays copies of the selection out in columns and rows, either as plain
// copies (ownArray's, in the document while the dialog is open) or as a
// virtual array whose cells follow its sources. Given an existing virtual
// array it edits that array's parameters, putting the old ones back
// (savedParameters) unless the opener records the change. The opener's close
// handler turns the result into one undo step.
class GridArrayDialog : public QDialog
{
    Q_OBJECT
public:
    GridArrayDialog(AppContext& context, QWidget* parent, bool allowVirtual, ArrayShape* existing);
    ~GridArrayDialog() override;

    bool isEditing() const { return editing; }
    bool isVirtual() const { return virtualMode; }
    // The virtual array shown: the edited one, or the dialog's new one.
    ArrayShape* array() const { return shownArray; }
    const ArrayParams& savedParameters() const { return savedParams; }
    // The sources of the plain copies.
    const QList<Shape*>& copySources() const { return ownArray.sources; }
    const QList<Shape*>& plainCopies() const { return ownArray.copies; }
    // Takes the plain copies out of the document; the caller owns them.
    QList<Shape*> takeCopies();
    // Forgets the shown array, first taking it out of the document (with
    // its sources detached) when remove is set; the caller then owns it.
    ArrayShape* releaseArray(bool remove);
    // Removes the plain copies (virtual mode: the array's real copies).
    void clearCopies();
    // clearCopies, then deletes a new array (never an edited one).
    void dropPreviewArray();
    // Deletes a new array, leaving the plain copies.
    void discardPreviewArray();

    // The count that fills a total length (mm) with cells of a source size
    // and a spacing (a gap between edges, or the pitch in centre mode),
    // within the boxes' range 1 to 200.
    static int countFromTotal(double total, double spacing, double sourceSize, bool centres);
    static constexpr int maxCount = 200;

    bool copyOpsAvailable = false;
    CloneObserver* operationsSource = nullptr; // handed to the copies; not owned

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void on_GridArrayDialog_accepted();
    void on_sbCols_valueChanged(int);
    void on_sbColSpacing_valueChanged(double);
    void on_sbRows_valueChanged(int);
    void on_sbRowSpacing_valueChanged(double);
    void on_sbColShift_valueChanged(double);
    void on_sbRowShift_valueChanged(double);
    void on_cbColReverse_clicked();
    void on_cbColMirrorAltsX_clicked();
    void on_cbColMirrorAltsY_clicked();
    void on_cbRowReverse_clicked();
    void on_cbRowMirrorAltsX_clicked();
    void on_cbRowMirrorAltsY_clicked();
    void on_sbVariableInc_valueChanged(int);
    void on_cbCopyOperations_clicked();
    void on_sbRandomSeed_valueChanged(int);
    void on_sbTotalWidth_valueChanged(double);
    void on_sbTotalHeight_valueChanged(double);
    void on_rbColSpaceCenters_clicked(bool checked);
    void on_rbColSpaceEdges_clicked(bool checked);
    void on_rbRowSpaceCenters_clicked(bool checked);
    void on_rbRowSpaceEdges_clicked(bool checked);
    void on_cbIncVariableText_clicked(bool checked);
    void on_cbVirtualArray_clicked();
    void on_cbColShiftHalf_stateChanged(int state);
    void on_cbRowShiftHalf_stateChanged(int state);
    void on_cbRandomOrientation_stateChanged(int state);

private:
    void initialise(bool firstShow);
    void rebuild();
    void countsFromTotals();
    void switchColumnSpacingMode(bool centres);
    void switchRowSpacingMode(bool centres);
    void toggleVirtual();
    void createShownArray();
    void loadControls(const ArrayParams& p);
    void loadPreferences();
    void readControls(ArrayParams& p) const;
    void showTotal(const Rect2& total);
    const QList<Shape*>& sourcesInUse() const;

    AppContext& context;
    DocumentLinks links; // the copies' links into the project
    ArrayShape* existingArray = nullptr;
    ArrayShape* shownArray = nullptr;
    ArrayParams ownArray;
    ArrayParams* params = nullptr;
    ArrayParams savedParams;
    bool editing = false;
    bool virtualMode = false;
    std::unique_ptr<Ui::GridArrayDialog> ui;
    bool updating = false;
    bool syncTotals = true;
    bool shown = false;
    Rect2 sourceBounds;
    int rowCentersMode = 0;
    int colCentersMode = 0;
};
