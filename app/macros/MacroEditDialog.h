#pragma once

#include "device/DeviceMacro.h"

#include <QDialog>

class QDialogButtonBox;
class QLineEdit;
class QPlainTextEdit;

// Edits one macro: the label its button shows and the text it sends. OK is
// enabled only while the label holds more than blanks.
class MacroEditDialog : public QDialog
{
    Q_OBJECT
public:
    // Titled "New Macro" for a macro without a label, "Edit Macro" otherwise.
    explicit MacroEditDialog(const DeviceMacro& macro, QWidget* parent = nullptr);

    // The macro as edited, into `macro`: the label trimmed (the one passed in
    // when the field was left empty), the content as plain text ending in a
    // line feed, so the controller takes its last line.
    void getMacro(DeviceMacro& macro) const;

    QLineEdit* labelEdit() const { return leLabel; }
    QPlainTextEdit* contentEdit() const { return teContent; }
    QDialogButtonBox* buttons() const { return buttonBox; }

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void onTextEdited(const QString& text);

private:
    QLineEdit* leLabel = nullptr;
    QPlainTextEdit* teContent = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
};
