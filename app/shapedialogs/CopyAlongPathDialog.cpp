#include "shapedialogs/CopyAlongPathDialog.h"
#include "ui_CopyAlongPathDialog.h"

#include "canvas/EditWindow.h"
#include "context/AppContext.h"

#include "document/ProjectDocument.h"
#include "shapes/Shape.h"

#include <QSignalBlocker>

#include <utility>

CopyAlongPathDialog::CopyAlongPathDialog(AppContext& context, Shape* source, Shape* pathShape, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::CopyAlongPathDialog>()), context(context), document(context.document()),
      links(document),
      copier(source, pathShape)
{
    ui->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    copier.document = &links;
}

CopyAlongPathDialog::~CopyAlongPathDialog()
{
    removeCopiesFromDocument();
}

QList<Shape*> CopyAlongPathDialog::takeCopies()
{
    removeCopiesFromDocument();
    return std::exchange(copier.copies, {});
}

void CopyAlongPathDialog::reject()
{
    removeCopiesFromDocument();
    copier.clearCopies();
    if (EditWindow* view = context.canvas())
        view->update();
    QDialog::reject();
}

void CopyAlongPathDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    ui->cbScaleCopies->setEnabled(ui->rbCopies->isChecked());
    ui->sbScale->setEnabled(ui->cbScaleCopies->isChecked() && ui->rbCopies->isChecked());
    recompute();
}

// The opener records the copies; until then they are nobody's but the dialog's.
void CopyAlongPathDialog::on_CopyAlongPathDialog_accepted()
{
    removeCopiesFromDocument();
}

void CopyAlongPathDialog::on_rbCopies_clicked()
{
    enableScaleForCount();
    recompute();
}

void CopyAlongPathDialog::on_rbSpacing_clicked()
{
    enableScaleForCount();
    recompute();
}

// Typing a value chooses its way of spreading the copies.
void CopyAlongPathDialog::on_sbCopies_valueChanged(int)
{
    ui->rbCopies->setChecked(true);
    recompute();
}

void CopyAlongPathDialog::on_sbSpacing_valueChanged(double)
{
    ui->rbSpacing->setChecked(true);
    recompute();
}

void CopyAlongPathDialog::on_cbRotateCopies_stateChanged(int) { recompute(); }

void CopyAlongPathDialog::on_cbScaleCopies_stateChanged(int state)
{
    ui->sbScale->setEnabled(state != Qt::Unchecked);
    recompute();
}

void CopyAlongPathDialog::on_sbScale_valueChanged(double)
{
    if (ui->cbScaleCopies->isChecked())
        recompute();
}

void CopyAlongPathDialog::on_cbIncVariableText_clicked() { recompute(); }

void CopyAlongPathDialog::on_cbSelectResults_stateChanged(int state)
{
    selectResults = state != Qt::Unchecked;
}

// Scaling grows the copies of a count toward its last; a spacing has no last.
void CopyAlongPathDialog::enableScaleForCount()
{
    const bool count = ui->rbCopies->isChecked();
    ui->cbScaleCopies->setEnabled(count);
    ui->sbScale->setEnabled(count);
}

void CopyAlongPathDialog::recompute()
{
    removeCopiesFromDocument();
    PathCopier::Options options;
    options.spread = ui->rbCopies->isChecked() ? PathCopier::Spread::Count : PathCopier::Spread::Spacing;
    options.count = ui->sbCopies->value();
    options.spacing = float(ui->sbSpacing->value());
    options.rotate = ui->cbRotateCopies->isChecked();
    options.scale = ui->cbScaleCopies->isChecked();
    options.endScale = float(ui->sbScale->value() / 100.0);
    options.advanceSerials = ui->cbIncVariableText->isChecked();
    copier.place(options);
    {
        const QSignalBlocker quietCopies(ui->sbCopies);
        const QSignalBlocker quietSpacing(ui->sbSpacing);
        if (options.spread == PathCopier::Spread::Count)
            ui->sbSpacing->setValue(copier.spacingShown());
        else
            ui->sbCopies->setValue(copier.countShown());
    }
    if (document) {
        for (Shape* copy : std::as_const(copier.copies))
            document->AddShape(copy, true);
    }
    if (EditWindow* view = context.canvas())
        view->update();
}

// The copies stay the copier's, which unlinks and deletes them on the next
// change or at the end, unless the opener has taken them.
void CopyAlongPathDialog::removeCopiesFromDocument()
{
    if (!document)
        return;
    for (Shape* copy : std::as_const(copier.copies)) {
        if (document->ContainsShape(copy))
            document->RemoveShape(copy, true);
    }
}
