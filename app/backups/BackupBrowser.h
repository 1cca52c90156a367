#pragma once

#include <QDialog>
#include <QFileInfoList>
#include <QString>

class BackupHandler;
class QDialogButtonBox;
class QListWidget;
class QMenu;
class QTextBrowser;

// Lists the dated backups of one kind (oldest first), shows the details of
// the current one and returns its path: after an accepted run selectedPath
// names the backup the caller should load (empty when there was none). The
// newest backup is current when the dialog opens. The handler is the
// caller's and must outlive the dialog.
class BackupBrowser : public QDialog
{
    Q_OBJECT
public:
    explicit BackupBrowser(const BackupHandler& handler, QWidget* parent = nullptr);

    QString selectedPath() const { return chosenPath; }

private slots:
    void on_lstBackups_currentRowChanged(int row);
    void on_contextMenu(const QPoint& point);
    void on_CopyPath();
    void on_CopyContent();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildForm();
    void loadBackups();

    const BackupHandler& handler;
    QListWidget* lstBackups = nullptr;
    QTextBrowser* txtBackupDetails = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
    QMenu* contextMenu = nullptr;
    QFileInfoList files;
    QString chosenPath;
};
