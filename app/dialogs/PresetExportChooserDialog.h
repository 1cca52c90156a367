#pragma once

#include <QDialog>
#include <QStringList>

class QListWidget;
class QListWidgetItem;
class QPushButton;

// Chooses which presets an export writes or an import takes: a checkable list
// whose action button ("Export" or "Import") is enabled while anything is
// checked.
class PresetExportChooserDialog : public QDialog
{
    Q_OBJECT
public:
    PresetExportChooserDialog(const QString& title, const QStringList& names, bool exporting,
                              const QStringList& checkedAtStart, QWidget* parent = nullptr);

    // After the action button: the checked names in list order.
    QStringList chosenNames() const { return chosen; }

private slots:
    void on_pbAll_clicked();
    void on_pbNone_clicked();
    void on_pbInvert_clicked();
    void on_PresetExportChooserDialog_accepted();
    void on_listSelect_itemChanged(QListWidgetItem* item);

private:
    void setAllChecked(bool flip, bool checked);

    QListWidget* list;
    QPushButton* action;
    QStringList chosen;
};
