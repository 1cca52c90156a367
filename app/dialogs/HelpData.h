#pragma once

#include <QDialog>
#include <QJsonDocument>

#include <memory>

class QJsonModel;
namespace Ui {
class HelpData;
}

// "Support Data Viewer", for the people who answer support requests: shows
// the support data pasted from the clipboard as a tree, copies single values
// or the whole JSON, and starts a copy of the program on the preferences the
// data carries.
class HelpData : public QDialog
{
    Q_OBJECT
public:
    explicit HelpData(QWidget* parent = nullptr);
    ~HelpData() override;

    // The text field's support data as a document; empty when it does not decode or parse.
    QJsonDocument parseSupportData() const;

private slots:
    void on_pbLoad_clicked();
    void on_pbExportJson_clicked();
    void on_pbLaunchWithPrefs_clicked();
    void onCopy();
    void on_treeView_doubleClicked(const QModelIndex& index);
    void ApplyFromClipboard();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Writes the preferences into a new temporary folder; its path, or empty
    // after a warning that says why not.
    QString writePreferencesFolder(const QJsonObject& preferences);
    void copyText(const QString& text);

    std::unique_ptr<Ui::HelpData> ui;
    std::unique_ptr<QJsonModel> model;
    bool firstShow = true;
};
