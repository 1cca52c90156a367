#include "job/LentProgressDialog.h"

#include <QProgressDialog>

void LentProgressDialog::setRange(int minimum, int maximum)
{
    dialog.setRange(minimum, maximum);
}

void LentProgressDialog::report(int value)
{
    dialog.setValue(value);
}

int LentProgressDialog::value() const
{
    return dialog.value();
}

void LentProgressDialog::setLabel(const QString& text)
{
    dialog.setLabelText(text);
}

bool LentProgressDialog::cancelled() const
{
    return dialog.wasCanceled();
}

std::unique_ptr<ProgressReporter> lendProgressDialog(QProgressDialog* dialog)
{
    if (!dialog)
        return nullptr;
    return std::make_unique<LentProgressDialog>(*dialog);
}
