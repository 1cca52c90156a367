#pragma once

#include "document/ImagePresets.h"

#include <QDialog>
#include <QStringList>

namespace Ui {
class SaveImagePresetDialog;
}
class QCheckBox;

// Names a new image preset and chooses the fields it keeps. Save stays
// disabled while no field is checked, the name is empty or it is a built-in
// preset's name (case-sensitive); an existing user preset's name is allowed,
// with a note that saving replaces it.
class SaveImagePresetDialog : public QDialog
{
    Q_OBJECT
public:
    explicit SaveImagePresetDialog(QWidget* parent = nullptr);
    ~SaveImagePresetDialog() override;

    void setup(const QString& name, const QList<ImagePresetField>& fields, const QStringList& builtInNames,
               const QStringList& userNames);
    // After Save: the name as typed and the checked fields, ascending.
    QString presetName() const { return chosenName; }
    QList<ImagePresetField> presetFields() const { return chosenFields; }
    static QList<ImagePresetField> allFields() { return ImagePresets::allFields(); }

private slots:
    void on_SaveImagePresetDialog_accepted();
    void on_txtName_textChanged(const QString& text);
    void on_pbAll_clicked();
    void on_pbNone_clicked();
    void on_pbInvert_clicked();

private:
    // Every field box's toggle (connected explicitly: no widget bears the name).
    void on_checkbox_toggled(bool checked);
    void validate();
    QCheckBox* box(ImagePresetField field) const;

    Ui::SaveImagePresetDialog* form;
    QStringList builtIn;
    QStringList user;
    QString chosenName;
    QList<ImagePresetField> chosenFields;
    bool settingUp = false;
};
