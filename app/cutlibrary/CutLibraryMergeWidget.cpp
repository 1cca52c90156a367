#include "cutlibrary/CutLibraryMergeWidget.h"
#include "ui_CutLibraryMergeWidget.h"

#include "widgets/FileDialog.h"
#include "messages/MessageBoxes.h"

#include <QFileInfo>

namespace {
const QColor keptMineColour(192, 255, 192);
const QColor keptNewColour(255, 192, 192);
const QColor onlyNewColour(224, 255, 224);
} // namespace

CutLibraryMergeWidget::CutLibraryMergeWidget(QWidget* parent) : QDialog(parent), ui(new Ui::CutLibraryMergeWidget)
{
    ui->setupUi(this);
}

CutLibraryMergeWidget::~CutLibraryMergeWidget()
{
    delete ui;
}

void CutLibraryMergeWidget::readConflictMode()
{
    int mode = conflictMode;
    if (ui->rbKeepNew->isChecked())
        mode = CutLibraryMerge::ReplaceWithNew;
    else if (ui->rbRenameNew->isChecked())
        mode = CutLibraryMerge::RenameNew;
    else if (ui->rbKeepOriginal->isChecked())
        mode = CutLibraryMerge::KeepOriginal;
    else if (ui->rbRenameOriginal->isChecked())
        mode = CutLibraryMerge::RenameOriginal;
    if (mode == conflictMode)
        return;
    conflictMode = mode;
    DoMerge();
}

void CutLibraryMergeWidget::on_rbKeepNew_clicked()
{
    readConflictMode();
}

void CutLibraryMergeWidget::on_rbRenameNew_clicked()
{
    readConflictMode();
}

void CutLibraryMergeWidget::on_rbKeepOriginal_clicked()
{
    readConflictMode();
}

void CutLibraryMergeWidget::on_rbRenameOriginal_clicked()
{
    readConflictMode();
}

void CutLibraryMergeWidget::DoMerge()
{
    merge.compute(conflictMode);
    QTreeWidget* tree = ui->twLibrary;
    tree->clear();
    const QString mine = tr("This is a material from your library");
    const QString theirs = tr("This is a material from the new library");
    for (auto it = merge.status.cbegin(); it != merge.status.cend(); ++it) {
        const CutLibraryEntry* entry = merge.result->entryById(it.key());
        auto* item = new QTreeWidgetItem(tree, QStringList{entry->displayTitle()});
        const quint8 code = it.value();
        const bool fromMine = code & CutLibraryMerge::FromOriginal;
        item->setToolTip(0, fromMine ? mine : theirs);
        if (code & (CutLibraryMerge::ConflictKept | CutLibraryMerge::Renamed))
            item->setBackground(0, fromMine ? keptMineColour : keptNewColour);
        else if (!fromMine)
            item->setBackground(0, onlyNewColour);
    }
    tree->sortItems(0, Qt::AscendingOrder);
}

// Save: the result goes to a file the user picks. A cancelled choice or a
// failed write ends the dialog like Cancel, so the dock keeps its library.
void CutLibraryMergeWidget::on_buttonBox_accepted()
{
    if (!merge.result) {
        reject();
        return;
    }
    const QFileInfo current(outputPath);
    const QString path = openFilesDialog(this, tr("Save Merged Cut Library"), tr("Corvane Cut Libraries (*.clb)"),
                                         current.absolutePath(), SaveFile, current.completeBaseName(),
                                         QStringLiteral("clb"))
                             .value(0);
    if (path.isEmpty()) {
        outputPath.clear();
        reject();
        return;
    }
    if (!merge.result->save(path)) {
        showCriticalMessage(tr("Library save failed"), tr("The merged library failed to save (%1)").arg(path), false,
                            true, this);
        outputPath.clear();
        reject();
        return;
    }
    outputPath = path;
    accept();
}
