#include "variablecontent/VariableTextWidget.h"

#include "canvas/EditWindow.h"
#include "context/AppContext.h"
#include "context/ProjectSession.h"
#include "prefs/Preferences.h"
#include "widgets/FileDialog.h"
#include "window/ScrollingDock.h"

#include "base/CriticalMessage.h"
#include "base/LaserEvent.h"
#include "document/ProjectDocument.h"
#include "shapes/BarCodeShape.h"
#include "shapes/GroupShape.h"
#include "shapes/text/TextShape.h"
#include "shapes/text/VariableText.h"
#include "undo/UndoBakeVariableText.h"
#include "undo/UndoHistory.h"
#include "undo/UndoSelection.h"

#include "ui_VariableTextWidget.h"

#include <QFileInfo>
#include <QGuiApplication>

namespace {

bool isVariable(const Shape* shape)
{
    if (shape->GetType() == ShapeKind::Text)
        return static_cast<const TextShape*>(shape)->evalMode != 0;
    if (shape->GetType() == ShapeKind::BarCode)
        return static_cast<const BarCodeShape*>(shape)->textEval != 0;
    return false;
}

} // namespace

VariableTextWidget::VariableTextWidget(AppContext& context, QWidget* parent)
    : QDockWidget(parent), context(context), ui(std::make_unique<Ui::VariableTextWidget>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("variableTextDock"));
    // On a small screen it scrolls rather than make the window taller than the screen.
    scrollDockContents(*this);
    updating = false;
    // A new project brings its own sequence; a job announces the step it took.
    for (auto change : {&ProjectSession::projectReplaced, &ProjectSession::shapesAddedRemoved})
        connect(&context.project(), change, this, &VariableTextWidget::UpdateVarTextUI);
    UpdateVarTextUI();
}

VariableTextWidget::~VariableTextWidget() = default;

void VariableTextWidget::UpdateVarTextUI()
{
    const VariableText& record = variableText();
    updating = true;
    ui->sbCurrent->setValue(record.current);
    ui->sbStart->setValue(record.start);
    ui->sbEnd->setValue(record.end);
    ui->sbIncrement->setValue(record.increment);
    ui->cbAutoAdvance->setChecked(record.autoAdvance);
    ui->lblFilename->setText(record.fileName.isEmpty() ? QString() : QFileInfo(record.fileName).fileName());
    ui->lblFilename->setToolTip(record.fileName);
    updating = false;
}

void VariableTextWidget::retranslate()
{
    const QString name = ui->lblFilename->text();
    ui->retranslateUi(this);
    ui->lblFilename->setText(name);
}

void VariableTextWidget::recordChanged()
{
    // The project file keeps the sequence and its data file.
    emit context.project().projectDataChanged();
    emit context.project().shapesAddedRemoved();
}

void VariableTextWidget::setValue(int& field, int value)
{
    if (updating)
        return;
    field = value;
    recordChanged();
}

void VariableTextWidget::on_sbCurrent_valueChanged(int value) { setValue(variableText().current, value); }
void VariableTextWidget::on_sbStart_valueChanged(int value) { setValue(variableText().start, value); }
void VariableTextWidget::on_sbEnd_valueChanged(int value) { setValue(variableText().end, value); }
void VariableTextWidget::on_sbIncrement_valueChanged(int value) { setValue(variableText().increment, value); }

void VariableTextWidget::on_cbAutoAdvance_stateChanged(int state)
{
    if (updating)
        return;
    variableText().autoAdvance = state != Qt::Unchecked;
    recordChanged();
}

void VariableTextWidget::showCurrent()
{
    updating = true;
    ui->sbCurrent->setValue(variableText().current);
    updating = false;
    recordChanged();
}

void VariableTextWidget::on_pbPrev_clicked()
{
    variableText().stepBack();
    showCurrent();
}

void VariableTextWidget::on_pbNext_clicked()
{
    variableText().advance();
    showCurrent();
}

void VariableTextWidget::on_pbReset_clicked()
{
    variableText().restart();
    showCurrent();
}

void VariableTextWidget::on_pbClear_clicked()
{
    variableText().clearData();
    ui->lblFilename->clear();
    ui->lblFilename->setToolTip(QString());
    recordChanged();
}

void VariableTextWidget::on_pbBrowse_clicked()
{
    browseCsv();
}

void VariableTextWidget::browseCsv()
{
    Preferences* prefs = context.preferences();
    const QStringList chosen =
        openFilesDialog(context.dialogParent(), tr("Open CSV file"), tr("CSV files (*.csv *.txt)"),
                        prefs ? prefs->LastCSVPath : QString(), OpenOneFile, QString(), QString());
    if (chosen.isEmpty())
        return;
    VariableText& record = variableText();
    const int result = record.setFile(chosen.first());
    if (prefs)
        prefs->LastCSVPath = QFileInfo(chosen.first()).absolutePath();
    if (result == VariableText::FieldCountMismatch)
        showCriticalMessage(tr("Bad CSV formatting"), tr("The CSV file had an error on line %1").arg(record.errorRecord));
    else if (result == VariableText::CannotOpen)
        showCriticalMessage(tr("CSV file not found"), tr("The CSV file was not found, or could not be opened"));
    else
        UpdateVarTextUI();
    recordChanged();
}

void VariableTextWidget::showEvaluated(bool on)
{
    setEvaluateVariableText(on);
    if (ProjectDocument* document = context.document())
        document->UpdateVariableShapes();
    if (EditWindow* view = context.canvas())
        view->update();
}

void VariableTextWidget::on_pbTest_pressed()
{
    variableText().loadCsv(); // the file may have changed since it was chosen
    showEvaluated(true);
}

void VariableTextWidget::on_pbTest_released()
{
    showEvaluated(false);
}

void VariableTextWidget::on_pbBake_clicked()
{
    bake();
}

void VariableTextWidget::collectVariable(const MinList& shapes, bool selectionOnly, bool insideSelected,
                                         QList<Shape*>& out) const
{
    const QList<Shape*>& selected = context.selection().list.shapes;
    for (MinNode* node = shapes.head; node; node = node->next) {
        auto* shape = static_cast<Shape*>(node);
        const bool inSelection = insideSelected || selected.contains(shape);
        if (isVariable(shape) && (!selectionOnly || inSelection))
            out.append(shape);
        if (shape->GetType() == ShapeKind::Group)
            collectVariable(static_cast<GroupShape*>(shape)->children, selectionOnly, inSelection, out);
    }
}

void VariableTextWidget::bake()
{
    ProjectDocument* document = context.document();
    if (!document)
        return;
    const bool selectionOnly = QGuiApplication::queryKeyboardModifiers() == Qt::ShiftModifier;
    QList<Shape*> taken;
    collectVariable(document->shapes, selectionOnly, false, taken);
    if (!taken.isEmpty())
        context.undo().push(new UndoBakeVariableText(taken));
}
