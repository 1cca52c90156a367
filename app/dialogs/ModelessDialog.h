#pragma once

#include <QDialog>

// A plain dialog base for windows that stay open beside the main window. It
// is not centred over a parent when shown; showing and destruction are
// written to the debug log.
class ModelessDialog : public QDialog
{
    Q_OBJECT
public:
    ModelessDialog();
    ~ModelessDialog() override;

protected:
    void showEvent(QShowEvent* event) override;
};
