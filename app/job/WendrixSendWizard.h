#pragma once

#include "laser/transport/WendrixConnection.h"

#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <QWizard>

#include <functional>

class OperationsExport;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
struct UserDevice;

// One machine file of the wizard's folder on its way to the receiver.
struct WendrixUpload {
    QString path;      // inside the wizard's folder
    QString hash;      // MD5 of the bytes, lower-case hexadecimal; empty when unreadable
    QString name;      // the file name without the filter's extension
    QString extension; // the filter without "*" and "."
    QString folder;    // the sub-folders below the wizard's folder, each followed by "/"
};

// Sends the current job to the companion receiver on another computer: find
// the receiver (UDP announcement), link to it once with the six-character
// code it shows (kept in the secret store, never in the device record), name
// the output, write the machine file(s) into a private temporary folder and
// upload them one by one (up to three attempts each), then show the
// receiver's file list. Modal; the folder goes with the wizard.
class WendrixSendWizard : public QWizard
{
    Q_OBJECT
public:
    enum PageId : int { SelectPage = 0, LinkPage = 1, OutputPage = 2, SendPage = 3 };
    static constexpr int maxAttempts = 3;

    // Writes the current job as a machine file at the path; true when written.
    using JobWriter = std::function<bool(const QString& path)>;

    // projectFileName: what the output name defaults to (empty for an unsaved project).
    WendrixSendWizard(UserDevice& device, const QString& projectFileName, JobWriter writeJob,
                      QWidget* parent = nullptr);
    ~WendrixSendWizard() override;

    int nextId() const override;

    WendrixConnection& connection() { return link; }
    QString folder() const { return temp.path(); }
    QString fileFilter() const { return filter; }
    const QList<WendrixInfo>& receiverList() const { return receivers; }
    const QList<WendrixUpload>& queue() const { return uploadQueue; }

    // The files of the folder and its sub-folders that match the filter ("*.gc").
    static QList<WendrixUpload> collectUploads(const QString& folder, const QString& filter);

public slots:
    void requestSucceeded();
    void requestFailed();

private:
    QWizardPage* makeSelectPage();
    QWizardPage* makeLinkPage();
    QWizardPage* makeOutputPage();
    QWizardPage* makeSendPage();
    void refresh();
    void search();
    void receiverClicked(QListWidgetItem* item);
    void confirmLink();
    void sendFiles();
    void sendNext();
    int storedLinkCode() const;
    // Hands the receiver and code in use to the connection.
    void aimAtReceiver();

    UserDevice& device;
    const QString projectFileName;
    // hook-given: by the opener (JobPanel::sendJob: the job road's Save to the path)
    JobWriter writeJob;
    QTemporaryDir temp;
    WendrixConnection link;
    OperationsExport* exportWidget = nullptr;
    QString receiverName;
    QString receiverAddress;
    int linkCode = 0;
    bool receiverChosen = false; // the user clicked a receiver of the list
    int targetCode = 0; // the code the connection was last given: Next skips the link page by it
    QList<WendrixInfo> receivers;
    QList<WendrixUpload> uploadQueue;
    int retryCount = 0;
    QString filter = QStringLiteral("*.gc");

    QListWidget* receiverItems = nullptr;
    QLineEdit* codeField = nullptr;
    QPushButton* confirmButton = nullptr;
    QLabel* codeWarning = nullptr;
    QListWidget* remoteFiles = nullptr;
};
