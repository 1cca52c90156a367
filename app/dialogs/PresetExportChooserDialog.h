#pragma once

#include <QDialog>
#include <QStringList>

class QListWidgetItem;
class QPushButton;

namespace Ui {
class PresetExportChooserDialog;
}

// The choice of presets to export or import: a list of names to tick, with
// Select All, Select None and Invert Selection. The action button ("Export"
// or "Import") is enabled while at least one name is ticked; checked()
// answers the ticked names in list order once the dialog was accepted.
class PresetExportChooserDialog : public QDialog
{
    Q_OBJECT
public:
    PresetExportChooserDialog(const QString& title, const QStringList& names, bool exporting,
                              const QStringList& checkedAtStart, QWidget* parent);
    ~PresetExportChooserDialog() override;

    QStringList checked() const { return chosen; }

private slots:
    void on_pbAll_clicked();
    void on_pbNone_clicked();
    void on_pbInvert_clicked();
    void on_PresetExportChooserDialog_accepted();
    void on_listSelect_itemChanged(QListWidgetItem* item);

private:
    QStringList tickedNames() const;
    void setAll(bool flip, Qt::CheckState state);

    Ui::PresetExportChooserDialog* form;
    QPushButton* action = nullptr;
    QStringList names;
    QStringList chosen;
};
