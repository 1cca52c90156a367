#include "macros/MacroManageDialog.h"

#include "macros/MacroEditDialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

MacroManageDialog::MacroManageDialog(const DeviceMacroList& macros, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("MacroManageDialog"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowTitle(tr("Manage Macros", "The title of a window which enables the user to create, delete, and edit the "
                                       "GCode macros"));
    auto* outer = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    outer->addLayout(row, 1);
    lwMacros = new QListWidget(this);
    lwMacros->setObjectName(QStringLiteral("lwMacros"));
    lwMacros->setSelectionMode(QAbstractItemView::SingleSelection);
    lwMacros->setDragDropMode(QAbstractItemView::InternalMove);
    lwMacros->setDefaultDropAction(Qt::MoveAction);
    row->addWidget(lwMacros, 1);
    auto* column = new QVBoxLayout;
    row->addLayout(column);
    const auto button = [this, column](const char* name, const QString& text) {
        auto* made = new QPushButton(text, this);
        made->setObjectName(QLatin1String(name));
        made->setAutoDefault(false);
        column->addWidget(made);
        return made;
    };
    pbAdd = button("pbAdd", tr("Add", "Add a new item to the list"));
    pbEdit = button("pbEdit", tr("Edit", "Edit the selected item"));
    pbDelete = button("pbDelete", tr("Delete", "Delete the selected item"));
    pbMoveUp = button("pbMoveUp", tr("Move Up", "Move the selected item up in the list"));
    pbMoveDown = button("pbMoveDown", tr("Move Down", "Move the selected item down in the list"));
    column->addStretch();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("buttonBox"));
    outer->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(lwMacros, &QListWidget::currentRowChanged, this, &MacroManageDialog::onCurrentRowChanged);
    connect(lwMacros, &QListWidget::itemDoubleClicked, this, &MacroManageDialog::onItemDoubleClicked);
    connect(pbAdd, &QPushButton::clicked, this, &MacroManageDialog::onAddClicked);
    connect(pbEdit, &QPushButton::clicked, this, &MacroManageDialog::onEditClicked);
    connect(pbDelete, &QPushButton::clicked, this, &MacroManageDialog::onDeleteClicked);
    connect(pbMoveUp, &QPushButton::clicked, this, &MacroManageDialog::onUpClicked);
    connect(pbMoveDown, &QPushButton::clicked, this, &MacroManageDialog::onDownClicked);
    for (const DeviceMacro& macro : macros)
        addMacroItem(macro);
}

void MacroManageDialog::getMacros(DeviceMacroList& macros) const
{
    macros.clear();
    for (int row = 0; row < lwMacros->count(); ++row)
        macros.append(macroAt(row));
}

void MacroManageDialog::addMacroItem(const DeviceMacro& macro)
{
    auto* item = new QListWidgetItem(macro.label, lwMacros);
    item->setData(Qt::UserRole, macro.content);
}

DeviceMacro MacroManageDialog::macroAt(int row) const
{
    const QListWidgetItem* item = lwMacros->item(row);
    return item ? DeviceMacro{item->text(), item->data(Qt::UserRole).toString()} : DeviceMacro{};
}

void MacroManageDialog::setMacroAt(int row, const DeviceMacro& macro)
{
    if (QListWidgetItem* item = lwMacros->item(row)) {
        item->setText(macro.label);
        item->setData(Qt::UserRole, macro.content);
    }
}

void MacroManageDialog::swapMacros(int a, int b)
{
    const int count = lwMacros->count();
    if (a < 0 || b < 0 || a >= count || b >= count)
        return;
    const DeviceMacro first = macroAt(a);
    setMacroAt(a, macroAt(b));
    setMacroAt(b, first);
    lwMacros->setCurrentRow(b);
}

bool MacroManageDialog::currentRowValid() const
{
    const int row = lwMacros->currentRow();
    return row >= 0 && row < lwMacros->count();
}

void MacroManageDialog::updateButtons()
{
    const bool valid = currentRowValid();
    const int row = lwMacros->currentRow();
    pbAdd->setEnabled(true);
    pbEdit->setEnabled(valid);
    pbDelete->setEnabled(valid);
    pbMoveUp->setEnabled(valid && row > 0);
    pbMoveDown->setEnabled(valid && row < lwMacros->count() - 1);
}

void MacroManageDialog::showEvent(QShowEvent* event)
{
    updateButtons();
    QDialog::showEvent(event);
}

void MacroManageDialog::onCurrentRowChanged(int)
{
    updateButtons();
}

// Window-modal, so the list (and its current row) cannot change until the
// editor has finished; the editor is deleted once its result is taken.
void MacroManageDialog::openEditor(const DeviceMacro& macro, void (MacroManageDialog::*finished)(int))
{
    auto* editor = new MacroEditDialog(macro, this);
    connect(editor, &QDialog::finished, this, finished);
    editor->open();
}

void MacroManageDialog::onAddClicked()
{
    openEditor(DeviceMacro{}, &MacroManageDialog::onAddFinished);
}

void MacroManageDialog::onAddFinished(int result)
{
    auto* editor = qobject_cast<MacroEditDialog*>(sender());
    if (!editor)
        return;
    if (result == QDialog::Accepted) {
        DeviceMacro macro;
        editor->getMacro(macro);
        addMacroItem(macro);
        lwMacros->setCurrentRow(lwMacros->count() - 1);
    }
    editor->deleteLater();
}

void MacroManageDialog::onEditClicked()
{
    if (currentRowValid())
        openEditor(macroAt(lwMacros->currentRow()), &MacroManageDialog::onEditFinished);
}

void MacroManageDialog::onItemDoubleClicked(QListWidgetItem*)
{
    onEditClicked();
}

void MacroManageDialog::onEditFinished(int result)
{
    auto* editor = qobject_cast<MacroEditDialog*>(sender());
    if (!editor)
        return;
    if (result == QDialog::Accepted && currentRowValid()) {
        DeviceMacro macro = macroAt(lwMacros->currentRow());
        editor->getMacro(macro);
        setMacroAt(lwMacros->currentRow(), macro);
    }
    updateButtons();
    editor->deleteLater();
}

void MacroManageDialog::onDeleteClicked()
{
    if (currentRowValid())
        delete lwMacros->takeItem(lwMacros->currentRow());
    updateButtons();
}

void MacroManageDialog::onUpClicked()
{
    swapMacros(lwMacros->currentRow(), lwMacros->currentRow() - 1);
    updateButtons();
}

void MacroManageDialog::onDownClicked()
{
    swapMacros(lwMacros->currentRow(), lwMacros->currentRow() + 1);
    updateButtons();
}
