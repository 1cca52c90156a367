#pragma once

#include <QDialog>
#include <QList>

#include <memory>

class AppContext;
class ProjectDocument;
class Shape;

namespace Ui {
class CircleSelector;
}

// Selects every circle of the drawing whose diameter is one size or lies in a
// range (all holes of one drill, say), live while the dialog is open. The
// opener hands it the selection to go back to and decides on close whether
// the found circles stay selected. The sizes are kept in the current device's
// settings ("CircleSelect_Min", "CircleSelect_Max", "CircleSelect_Exact").
class CircleSelector : public QDialog
{
    Q_OBJECT
public:
    CircleSelector(AppContext& context, QWidget* parent);
    ~CircleSelector() override;

    QList<Shape*> originalSelection;
    // The circles of the last search in drawing order, and those inside groups.
    const QList<Shape*>& found() const { return matches; }
    const QList<Shape*>& foundInGroups() const { return matchesInGroups; }

    // The circles of the document matching the sizes (millimetres): visible,
    // unlocked ellipses, paths and polygons that are circles.
    static QList<Shape*> findCircles(ProjectDocument& document, float minDiameter, float maxDiameter, bool exact,
                                     float tolerance);

    static constexpr float tolerance = 0.001f; // mm

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void on_CircleSelector_accepted();
    void on_numMin_editingFinished();
    void on_numMax_editingFinished();
    void on_rbExact_clicked();
    void on_rbRange_clicked();

private:
    void readControls();
    void updateLabels();
    void selectCircles();
    void searchAgain();

    AppContext& context;
    std::unique_ptr<Ui::CircleSelector> ui;
    QList<Shape*> matches;
    QList<Shape*> matchesInGroups;
    float minDiameter = 5.0f;
    float maxDiameter = 10.0f;
    bool exact = true;
};
