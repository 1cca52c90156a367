#pragma once

#include <QTreeWidget>

// A tree whose top-level rows the user reorders by drag and drop. Only the
// one move is made (the tree's own drop handling never runs) and reported.
class QDragTreeWidget : public QTreeWidget
{
    Q_OBJECT
public:
    explicit QDragTreeWidget(QWidget* parent = nullptr);
    ~QDragTreeWidget() override;

signals:
    // Top-level indices before and after the move.
    void itemMoved(int from, int to);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QTreeWidgetItem* draggedItem = nullptr; // not owned; null while no drag is under way
};
