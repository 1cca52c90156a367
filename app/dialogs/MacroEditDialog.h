#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;
class QPlainTextEdit;

// Edits one macro: the label its button shows and the text it sends.
class MacroEditDialog : public QDialog
{
    Q_OBJECT
public:
    struct Macro {
        QString label;
        QString content;
    };

    explicit MacroEditDialog(const Macro& macro, QWidget* parent = nullptr);

    // The macro as edited: the label trimmed (the old one when the field was
    // left empty), the content as plain text ending in a line feed, so the
    // controller takes its last line.
    Macro result() const;

private:
    QString originalLabel;
    QLineEdit* leLabel = nullptr;
    QPlainTextEdit* teContent = nullptr;
};
