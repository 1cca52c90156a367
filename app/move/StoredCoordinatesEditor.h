#pragma once

#include "device/StoredPosition.h"

#include <QDialog>
#include <QList>

#include <functional>

class QCheckBox;
class QDialogButtonBox;
class QDoubleSpinBox;
class QDragTreeWidget;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTreeWidgetItem;
struct DisplayUnits;
struct UserDevice;

// The saved-positions editor: add an entry at the head's position, rename,
// correct, include Z, delete, sort and reorder by drag. It edits a copy of
// the device's list; OK replaces the device's list, Cancel drops the copy.
// Coordinates are shown in the control units it is given.
class StoredCoordinatesEditor : public QDialog
{
    Q_OBJECT
public:
    explicit StoredCoordinatesEditor(const DisplayUnits& units, QWidget* parent = nullptr);

    // Set by the opener before the dialog is first shown.
    UserDevice* device = nullptr;
    float currentX = 0.0f;
    float currentY = 0.0f;
    bool hasZAxis = false;
    float currentZ = 0.0f;

    const QList<StoredPosition>& workingList() const { return entries; }
    QDragTreeWidget* list() const { return twList; }
    QGroupBox* editGroup() const { return grpEditInfo; }
    QLineEdit* nameEdit() const { return leName; }
    QDoubleSpinBox* xBox() const { return sbXPos; }
    QDoubleSpinBox* yBox() const { return sbYPos; }
    QDoubleSpinBox* zBox() const { return sbZPos; }
    QCheckBox* includeZBox() const { return cbIncludeZ; }
    QPushButton* addButton() const { return pbAddNew; }
    QPushButton* deleteButton() const { return pbDelete; }
    QPushButton* sortButton() const { return pbSortByName; }
    QDialogButtonBox* buttons() const { return buttonBox; }

public slots:
    void on_twList_itemClicked(QTreeWidgetItem* item, int column);
    void on_pbAddNew_clicked();
    void on_pbDelete_clicked();
    void on_buttonBox_accepted();
    void on_leName_textChanged(const QString& text);
    void on_sbXPos_valueChanged(double value);
    void on_sbYPos_valueChanged(double value);
    void on_sbZPos_valueChanged(double value);
    void on_cbIncludeZ_stateChanged(int state);
    void on_cbWorkpiece_stateChanged(int state);
    void on_pbSortByName_clicked();
    void on_twList_itemMoved(int from, int to);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildForm();
    QDoubleSpinBox* makeCoordinateBox(const char* name);
    void addRow(const StoredPosition& entry);
    void refreshRow(int index);
    void showEntry(int index);
    void clearEditGroup();
    void rebuildRows();
    // Changes the entry the edit group shows and its row; nothing while no
    // entry is shown or the group is being filled.
    void editEntry(const std::function<void(StoredPosition&)>& change);

    const DisplayUnits& units;
    QDragTreeWidget* twList;
    QGroupBox* grpEditInfo;
    QLineEdit* leName;
    QDoubleSpinBox* sbXPos;
    QDoubleSpinBox* sbYPos;
    QDoubleSpinBox* sbZPos;
    QCheckBox* cbIncludeZ;
    QCheckBox* cbWorkpiece;
    QPushButton* pbSortByName;
    QPushButton* pbAddNew;
    QPushButton* pbDelete;
    QDialogButtonBox* buttonBox;
    QList<StoredPosition> entries;
    int currentIndex = -1;
    bool updating = true;
};
