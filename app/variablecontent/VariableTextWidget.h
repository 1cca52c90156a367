#pragma once

#include <QDockWidget>

#include <memory>

class AppContext;
class MinList;
class Shape;

namespace Ui {
class VariableTextWidget;
}

// "Variable Text": the project's serial number sequence (current, start, end,
// increment, auto-advance) and its CSV merge file. Next, Previous and Reset
// step the sequence; Test shows the evaluated texts on the canvas while held;
// Bake turns variable texts and barcodes into fixed ones as one undo step
// (only those in the selection with Shift held). It follows the record when
// the project is replaced or a job advanced the sequence (UpdateVarTextUI).
class VariableTextWidget : public QDockWidget
{
    Q_OBJECT
public:
    VariableTextWidget(AppContext& context, QWidget* parent);
    ~VariableTextWidget() override;

    void UpdateVarTextUI();
    void retranslate();

private slots:
    void on_sbCurrent_valueChanged(int value);
    void on_sbStart_valueChanged(int value);
    void on_sbEnd_valueChanged(int value);
    void on_sbIncrement_valueChanged(int value);
    void on_pbPrev_clicked();
    void on_pbNext_clicked();
    void on_pbReset_clicked();
    void on_pbClear_clicked();
    void on_pbBrowse_clicked();
    void on_pbTest_pressed();
    void on_pbTest_released();
    void on_cbAutoAdvance_stateChanged(int state);
    void on_pbBake_clicked();

private:
    // Marks the project (the file keeps the record) and refreshes its followers.
    void recordChanged();
    void setValue(int& field, int value);
    void showCurrent();
    void browseCsv();
    void bake();
    void collectVariable(const MinList& shapes, bool selectionOnly, bool insideSelected, QList<Shape*>& out) const;
    void showEvaluated(bool on);

    AppContext& context;
    std::unique_ptr<Ui::VariableTextWidget> ui;
    bool updating = true;
};
