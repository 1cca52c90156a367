#pragma once

#include "shapes/RadialArray.h"
#include "document/DocumentLinks.h"

#include <QDialog>

#include <memory>

class AppContext;

namespace Ui {
class RadialArrayDialog;
}

// Places copies of the selection around a centre over an angle range. The
// copies sit in the document while the dialog is open; on OK the opener
// turns them into one undo step and takes them over (takeCopies). Every other
// way out (Cancel, Escape, the close box) takes them out again.
class RadialArrayDialog : public QDialog
{
    Q_OBJECT
public:
    RadialArrayDialog(AppContext& context, QWidget* parent);
    ~RadialArrayDialog() override;

    const RadialArray& generator() const { return array; }
    // Takes the copies out of the document; the caller owns them.
    QList<Shape*> takeCopies();

    void accept() override;
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void on_sbStart_valueChanged(double value);
    void on_sbEnd_valueChanged(double value);
    void on_sbStep_valueChanged(double value);
    void on_sbCopies_valueChanged(int value);
    void on_sbCenterX_valueChanged(double value);
    void on_sbCenterY_valueChanged(double value);
    void on_cbUseLastSelected_clicked();
    void on_cbRotateObjects_clicked();
    void on_cbIncVariableText_stateChanged(int state);
    void on_sbIncrementBy_valueChanged(int value);
    void on_buttonBox_rejected();

private:
    void initialise();
    void rebuild();
    void removeCopies();

    AppContext& context;
    DocumentLinks links; // the copies' links into the project
    RadialArray array;
    std::unique_ptr<Ui::RadialArrayDialog> ui;
    bool updating = false;
    bool initialised = false;
};
