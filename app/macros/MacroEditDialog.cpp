#include "macros/MacroEditDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

MacroEditDialog::MacroEditDialog(const DeviceMacro& macro, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("MacroEditDialog"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowTitle(macro.label.isEmpty() ? tr("New Macro") : tr("Edit Macro"));
    auto* column = new QVBoxLayout(this);
    column->addWidget(new QLabel(tr("Button Label"), this));
    leLabel = new QLineEdit(macro.label, this);
    leLabel->setObjectName(QStringLiteral("leLabel"));
    column->addWidget(leLabel);
    column->addWidget(new QLabel(tr("Macro Content"), this));
    // Plain text only: what the editor shows line by line is what the controller gets.
    teContent = new QPlainTextEdit(this);
    teContent->setObjectName(QStringLiteral("teContent"));
    teContent->setPlainText(macro.content);
    column->addWidget(teContent, 1);
    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    column->addWidget(buttonBox);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(leLabel, &QLineEdit::textEdited, this, &MacroEditDialog::onTextEdited);
    resize(400, 300);
}

void MacroEditDialog::showEvent(QShowEvent* event)
{
    onTextEdited(leLabel->text());
    QDialog::showEvent(event);
}

void MacroEditDialog::onTextEdited(const QString& text)
{
    buttonBox->button(QDialogButtonBox::Ok)->setEnabled(!text.trimmed().isEmpty());
}

void MacroEditDialog::getMacro(DeviceMacro& macro) const
{
    if (!leLabel->text().isEmpty())
        macro.label = leLabel->text().trimmed();
    macro.content = teContent->toPlainText();
    if (!macro.content.endsWith(QLatin1Char('\n')))
        macro.content += QLatin1Char('\n');
}
