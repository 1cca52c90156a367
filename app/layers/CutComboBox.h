#pragma once

#include <QComboBox>
#include <QIcon>

class ProjectSession;
class QTreeWidget;
class QTreeWidgetItem;

// The Mode cell of a layer row: Line, Fill or Offset Fill of the first
// parameter set. A user's choice is one undo step in the project's history;
// the wheel scrolls the list instead of changing the mode.
class CutComboBox : public QComboBox
{
    Q_OBJECT
public:
    CutComboBox(ProjectSession& project, QTreeWidgetItem* item, QWidget* parent = nullptr);

    // Shows a type without recording anything.
    void showType(int type);

    bool guard = false; // set while the model writes into the box
    ProjectSession& project;
    QTreeWidgetItem* item = nullptr;
    int column = 2;

public slots:
    void changeItem(int index);

protected:
    void wheelEvent(QWheelEvent* event) override;
};

// The picture of a layer mode (Line, Fill, Offset Fill, Image); null for
// the others.
QIcon layerModeIcon(int type);

// The Mode cell widget of a row, creating it when asked.
CutComboBox* cutComboBox(QTreeWidget* tree, QTreeWidgetItem* item);
CutComboBox* createCutComboBox(ProjectSession& project, QTreeWidget* tree, QTreeWidgetItem* item);
// Removes and deletes the Mode cell widget when there is one.
void removeModeCell(QTreeWidget* tree, QTreeWidgetItem* item);
