#include "dialogs/ChecklistEditDialog.h"

#include "device/UserDevice.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

ChecklistEditDialog::ChecklistEditDialog(QWidget* parent)
    : QDialog(parent)
    , box(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("ChecklistEditDialog"));
    setWindowTitle(tr("Job Checklist"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(400, 300);
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(this);
    group->setObjectName(QStringLiteral("groupBox"));
    group->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(new QLabel(tr("Enter reminders to yourself below (water, air, etc.)"), group));
    box->setParent(group);
    box->setObjectName(QStringLiteral("teChecklist"));
    groupLayout->addWidget(box);
    layout->addWidget(group);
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
