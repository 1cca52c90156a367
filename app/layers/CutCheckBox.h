#pragma once

#include <QCheckBox>

class ProjectSession;
class QTreeWidget;
class QTreeWidgetItem;

// A switch cell of a layer row: Frame (column 3), Output (4), Show (5) or
// Air (6). It sits left-aligned in a container that is the cell widget. A
// user's change is one undo step on the row's layer in the project's history.
class CutCheckBox : public QCheckBox
{
    Q_OBJECT
public:
    CutCheckBox(ProjectSession& project, QTreeWidgetItem* item, int column, QWidget* parent = nullptr);

    // Shows a state without recording anything.
    void showChecked(bool checked);

    bool guard = false; // set while the model writes into the box
    ProjectSession& project;
    QTreeWidgetItem* item = nullptr;
    int column = 0;

public slots:
    void checkChanged(int state);
};

// Creates the box in its container as the cell widget of (item, column).
CutCheckBox* createCutCheckBox(ProjectSession& project, QTreeWidget* tree, QTreeWidgetItem* item, int column,
                               const QString& text, const QString& toolTip, bool checked, bool hidden);
// The box of a cell, or null.
CutCheckBox* cutCheckBox(QTreeWidget* tree, QTreeWidgetItem* item, int column);
// Sets a cell's state without recording anything.
void setCutCheckBoxChecked(QTreeWidget* tree, QTreeWidgetItem* item, int column, bool checked);
