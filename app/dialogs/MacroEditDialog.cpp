#include "dialogs/MacroEditDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

MacroEditDialog::MacroEditDialog(const Macro& macro, QWidget* parent)
    : QDialog(parent), originalLabel(macro.label)
{
    setObjectName(QStringLiteral("MacroEditDialog"));
    setWindowTitle(tr("Edit Macro"));
    auto* column = new QVBoxLayout(this);
    auto* labelRow = new QFormLayout;
    leLabel = new QLineEdit(macro.label, this);
    leLabel->setObjectName(QStringLiteral("leLabel"));
    labelRow->addRow(tr("Label"), leLabel);
    column->addLayout(labelRow);
    teContent = new QPlainTextEdit(this);
    teContent->setObjectName(QStringLiteral("teContent"));
    teContent->setPlainText(macro.content);
    column->addWidget(teContent, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(buttons);
    resize(400, 300);
}

MacroEditDialog::Macro MacroEditDialog::result() const
{
    const QString label = leLabel->text().trimmed();
    QString content = teContent->toPlainText();
    if (!content.endsWith(QLatin1Char('\n')))
        content += QLatin1Char('\n');
    return {label.isEmpty() ? originalLabel : label, content};
}
