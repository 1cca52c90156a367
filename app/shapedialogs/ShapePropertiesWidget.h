#pragma once

#include "shapes/ShapePropertyInfo.h"

#include <QDockWidget>
#include <QList>

#include <optional>

namespace Ui {
class ShapePropertiesWidget;
}
class AppContext;
class QLabel;
class Shape;

// The "Shape Properties" dock: one editor row per property the selected
// shapes describe (Shape::PropertyInfo), and every edit written back as one
// undo step. Several shapes of one kind show all their kind's rows, mixed
// kinds and a single group only the base rows; a row whose values differ
// shows "multi". The window passes it the selection and property events
// (LE_SelectionChanged, LE_ShapePropertiesChanged); while the dock cannot be
// seen they only mark it stale, and it catches up when it paints.
class ShapePropertiesWidget : public QDockWidget
{
    Q_OBJECT
public:
    explicit ShapePropertiesWidget(AppContext& context, QWidget* parent = nullptr);
    ~ShapePropertiesWidget() override;

    // Takes the window's selection and builds its rows.
    void updateFromSelection();
    // Builds the rows anew unless the first shape describes the same ones,
    // which then only show the current values; the window calls it when the
    // display units change.
    void rebuildRows();
    // Shows the shapes' current values in the rows' editors.
    void refreshValues();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private slots:
    void doubleSpinBox_valueChanged(double);
    void spinBox_valueChanged(int);
    void boolCheckbox_valueChanged(bool);

private:
    // The selection and its properties, as the project announces their changes.
    void followSelection();
    struct Row {
        int kind = PropertyBool;
        int index = 0;
        QLabel* label = nullptr;
        QWidget* editor = nullptr;
    };

    bool shapesStale() const;
    // The first shape's property count (its base rows only for mixed kinds).
    int shownPropertyCount() const;
    void removeRows();
    bool sameDescriptions(int count) const;
    void addRow(const ShapePropertyInfo& info);
    void showValue(const Row& row, bool onlyWhenChanged);
    // Sets the value (property kind, value in the shapes' units) on the
    // shapes as one undo step.
    void applyProperty(int index, int kind, double value);

    AppContext& context;
    Ui::ShapePropertiesWidget* ui;
    bool multi = false;
    bool sameKind = false;
    bool selectionDirty = false;
    bool valuesDirty = false;
    bool rebuilding = false;
    QList<Shape*> shapes;
    // By property index; none where the first shape describes no row.
    QList<std::optional<ShapePropertyInfo>> descriptions;
    QList<Row> rows;
};
