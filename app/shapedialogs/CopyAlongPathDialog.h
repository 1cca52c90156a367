#pragma once

#include "shapes/PathCopier.h"
#include "document/DocumentLinks.h"

#include <QDialog>

#include <memory>

class AppContext;
class ProjectDocument;
class Shape;

namespace Ui {
class CopyAlongPathDialog;
}

// "Copy Along Path": copies of one shape along the outline of another, a
// number of them spread evenly or one every so many millimetres, optionally
// turned with the path, grown toward an end scale and with their variable
// text advanced. The copies are in the document while the dialog is open and
// follow every change of a control; on OK they leave the document again for
// the opener to record as one step (takeCopies); every other way out
// (Cancel, Escape, the close box) takes them out. Modal.
class CopyAlongPathDialog : public QDialog
{
    Q_OBJECT
public:
    // The source is copied along the outline of pathShape; neither is owned.
    CopyAlongPathDialog(AppContext& context, Shape* source, Shape* pathShape, QWidget* parent = nullptr);
    ~CopyAlongPathDialog() override;

    bool selectsResults() const { return selectResults; }
    // The copies of the accepted dialog, out of the document; the caller owns them.
    QList<Shape*> takeCopies();

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void on_CopyAlongPathDialog_accepted();
    void on_rbCopies_clicked();
    void on_rbSpacing_clicked();
    void on_sbCopies_valueChanged(int);
    void on_sbSpacing_valueChanged(double);
    void on_cbRotateCopies_stateChanged(int);
    void on_cbScaleCopies_stateChanged(int state);
    void on_sbScale_valueChanged(double);
    void on_cbIncVariableText_clicked();
    void on_cbSelectResults_stateChanged(int state);

private:
    void enableScaleForCount();
    void recompute();
    void removeCopiesFromDocument();

    std::unique_ptr<Ui::CopyAlongPathDialog> ui;
    AppContext& context;
    ProjectDocument* document;
    DocumentLinks links; // the copies' links into the project
    PathCopier copier;
    bool selectResults = false;
};
