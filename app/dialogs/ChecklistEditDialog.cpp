#include "dialogs/ChecklistEditDialog.h"

#include "device/UserDevice.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

ChecklistEditDialog::ChecklistEditDialog(QWidget* parent)
    : QDialog(parent)
    , box(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("ChecklistEditDialog"));
    setWindowTitle(tr("Edit Job Checklist"));
    resize(480, 320);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Tasks to confirm before every job starts:"), this));
    box->setObjectName(QStringLiteral("teChecklist"));
    layout->addWidget(box);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("buttonBox"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(box, &QPlainTextEdit::textChanged, this, [this] { edited = box->toPlainText(); });
}

void ChecklistEditDialog::setDevice(const UserDevice* device)
{
    starting = device ? device->Checklist : QString();
    edited = starting;
    result = starting;
    box->setPlainText(starting);
}

void ChecklistEditDialog::accept()
{
    edited = box->toPlainText();
    result = edited;
    QDialog::accept();
}

void ChecklistEditDialog::reject()
{
    result = starting;
    QDialog::reject();
}
