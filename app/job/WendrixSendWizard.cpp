#include "job/WendrixSendWizard.h"

#include "job/OperationsExport.h"
#include "messages/MessageBoxes.h"

#include "base/JsonValueHelpers.h"
#include "device/UserDevice.h"
#include "laser/transport/WendrixLinkCode.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <map>

namespace {

QString md5Of(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Md5);
    hash.addData(&file);
    return QString::fromLatin1(hash.result().toHex());
}

QWizardPage* titledPage(const QString& objectName, const QString& title, const QString& subtitle)
{
    auto* made = new QWizardPage;
    made->setObjectName(objectName);
    made->setTitle(title);
    made->setSubTitle(subtitle);
    new QVBoxLayout(made);
    return made;
}

} // namespace

WendrixSendWizard::WendrixSendWizard(UserDevice& device, const QString& projectFileName, JobWriter writeJob,
                                     QWidget* parent)
    : QWizard(parent), device(device), projectFileName(projectFileName), writeJob(std::move(writeJob))
{
    setObjectName(QStringLiteral("WendrixSendWizard"));
    setWindowTitle(tr("Wizard"));
    resize(640, 480);
    setWizardStyle(QWizard::ModernStyle);
    setOption(QWizard::NoBackButtonOnStartPage);
    setOption(QWizard::NoCancelButtonOnLastPage);
    QString extension;
    if (readJsonString(device.Settings, QLatin1StringView("SaveFileExtension"), extension) && !extension.isEmpty())
        filter = QStringLiteral("*.") + extension;
    setPage(SelectPage, makeSelectPage());
    setPage(LinkPage, makeLinkPage());
    setPage(OutputPage, makeOutputPage());
    setPage(SendPage, makeSendPage());
    connect(&link, &WendrixConnection::WendrixFound, this, &WendrixSendWizard::refresh);
    connect(&link, &WendrixConnection::requestSuccess, this, &WendrixSendWizard::requestSucceeded);
    connect(&link, &WendrixConnection::requestFail, this, &WendrixSendWizard::requestFailed);
}

// The temporary folder and every file left in it go with the wizard.
WendrixSendWizard::~WendrixSendWizard() = default;

QWizardPage* WendrixSendWizard::makeSelectPage()
{
    QWizardPage* made = titledPage(QStringLiteral("selectWendrix"), tr("Select your Wendrix Receiver"),
                             tr("Use the Search Wendrix button to find the running Wendrix on your network."));
    //: Wendrix is a receiver program
    auto* searchButton = new QPushButton(tr("Search Wendrix"), made);
    searchButton->setObjectName(QStringLiteral("_pbFindWendrixs"));
    receiverItems = new QListWidget(made);
    receiverItems->setObjectName(QStringLiteral("_lwWendrixs"));
    made->layout()->addWidget(searchButton);
    made->layout()->addWidget(receiverItems);
    connect(searchButton, &QPushButton::clicked, this, &WendrixSendWizard::search);
    connect(receiverItems, &QListWidget::itemClicked, this, &WendrixSendWizard::receiverClicked);
    return made;
}

QWizardPage* WendrixSendWizard::makeLinkPage()
{
    QWizardPage* made = titledPage(QStringLiteral("linkCodePage"), tr("Enter the Link Code"),
                             tr("The Link Code is shown on Wendrix, please enter the 6 characters below."));
    codeField = new QLineEdit(made);
    codeField->setObjectName(QStringLiteral("_leLinkCode"));
    confirmButton = new QPushButton(tr("Confirm Link"), made);
    confirmButton->setObjectName(QStringLiteral("_pbLinkCodeValidation"));
    codeWarning = new QLabel(
        tr("The text entered is incorrect. We expect 6 characters,\nwhere each character is either a digit or a letter "
           "from A to F"),
        made);
    codeWarning->setObjectName(QStringLiteral("codeWarning"));
    codeWarning->hide();
    auto* notice = new QLabel(wendrixUnencryptedLinkNotice(), made);
    notice->setObjectName(QStringLiteral("unencryptedNotice"));
    notice->setWordWrap(true);
    for (QWidget* widget : std::initializer_list<QWidget*>{codeField, confirmButton, codeWarning, notice})
        made->layout()->addWidget(widget);
    connect(confirmButton, &QPushButton::clicked, this, &WendrixSendWizard::confirmLink);
    return made;
}

QWizardPage* WendrixSendWizard::makeOutputPage()
{
    QWizardPage* made =
        titledPage(QStringLiteral("configureFileOutput"), tr("Set the Project Output"),
             tr("Use this form to define how you want the files to be named and organized on your remote computer."));
    exportWidget = new OperationsExport(made);
    exportWidget->setFolder(temp.path());
    exportWidget->setDefaults(projectFileName, &device);
    made->layout()->addWidget(exportWidget);
    return made;
}

QWizardPage* WendrixSendWizard::makeSendPage()
{
    QWizardPage* made = titledPage(QStringLiteral("sendFiles"), tr("Send Files to Wendrix"),
                             tr("Here you can view the remote files in the Wendrix folder.\nUse the Send Files button "
                                "to transmit your project."));
    //: Refresh the view of files on the receiver app
    auto* refreshButton = new QPushButton(tr("Refresh Wendrix Files"), made);
    refreshButton->setObjectName(QStringLiteral("_pbRefreshRemoteFiles"));
    remoteFiles = new QListWidget(made);
    remoteFiles->setObjectName(QStringLiteral("_lwRemoteFiles"));
    //: Send files to receiver over the network
    auto* sendButton = new QPushButton(tr("Send Files"), made);
    sendButton->setObjectName(QStringLiteral("_pbSendFiles"));
    made->layout()->addWidget(refreshButton);
    made->layout()->addWidget(remoteFiles);
    made->layout()->addWidget(sendButton);
    made->setFinalPage(true);
    connect(refreshButton, &QPushButton::clicked, &link, &WendrixConnection::listFiles);
    connect(sendButton, &QPushButton::clicked, this, &WendrixSendWizard::sendFiles);
    return made;
}

// Next never waits: the user may go on without a receiver or a confirmed link.
int WendrixSendWizard::nextId() const
{
    switch (currentId()) {
    case SelectPage:
        return isWendrixLinked(targetCode) ? OutputPage : LinkPage;
    case LinkPage:
        return OutputPage;
    case OutputPage:
        return SendPage;
    default:
        return -1;
    }
}

void WendrixSendWizard::aimAtReceiver()
{
    targetCode = linkCode;
    link.setReceiver({receiverName, receiverAddress, linkCode});
}

int WendrixSendWizard::storedLinkCode() const
{
    return readWendrixLinkCode(device);
}

void WendrixSendWizard::refresh()
{
    if (currentId() == SendPage) {
        remoteFiles->clear();
        remoteFiles->addItems(link.files);
        return;
    }
    if (currentId() != SelectPage)
        return;
    receiverItems->clear();
    receivers.clear();
    QString storedName, storedAddress;
    readJsonString(device.Settings, QLatin1StringView("WendrixName"), storedName);
    readJsonString(device.Settings, QLatin1StringView("WendrixNetworkAddress"), storedAddress);
    // An answer that arrives after the user chose a receiver keeps that choice.
    if (!receiverChosen) {
        receiverName = storedName;
        receiverAddress = storedAddress;
        linkCode = storedLinkCode();
    }
    QMap<QString, QString> byName;
    if (!storedName.isEmpty() && !storedAddress.isEmpty())
        byName.insert(storedName, storedAddress);
    link.collectReceivers(byName);
    for (auto it = byName.constBegin(); it != byName.constEnd(); ++it) {
        if (it.key().isEmpty())
            continue;
        receiverItems->addItem(it.key());
        receivers.append({it.key(), it.value(), 0});
    }
    qDebug() << "Wendrix receivers:" << byName.size();
}

void WendrixSendWizard::search()
{
    link.announce();
    refresh();
}

void WendrixSendWizard::receiverClicked(QListWidgetItem* item)
{
    if (!item)
        return;
    const WendrixInfo* chosen = nullptr;
    for (const WendrixInfo& receiver : receivers) {
        if (QString::localeAwareCompare(receiver.name, item->text()) == 0)
            chosen = &receiver;
    }
    if (!chosen)
        return;
    QString storedName, storedAddress;
    readJsonString(device.Settings, QLatin1StringView("WendrixName"), storedName);
    readJsonString(device.Settings, QLatin1StringView("WendrixNetworkAddress"), storedAddress);
    receiverChosen = true;
    receiverName = chosen->name;
    receiverAddress = chosen->address;
    // The stored code belongs to the stored receiver alone.
    linkCode = receiverName == storedName && receiverAddress == storedAddress ? storedLinkCode() : 0;
    aimAtReceiver();
    if (!isWendrixLinked(targetCode))
        link.link();
}

void WendrixSendWizard::confirmLink()
{
    const QString text = codeField->text().trimmed();
    confirmButton->setEnabled(false);
    static const QRegularExpression sixHexDigits(QStringLiteral("^[0-9A-Fa-f]{6}$"));
    if (!sixHexDigits.match(text).hasMatch()) {
        codeField->clear();
        confirmButton->setEnabled(true);
        codeWarning->show();
        return;
    }
    linkCode = text.toInt(nullptr, 16);
    aimAtReceiver();
    link.check();
}

void WendrixSendWizard::requestSucceeded()
{
    const int kind = link.requestKind;
    switch (currentId()) {
    case SelectPage:
        if (kind == WendrixConnection::CheckRequest)
            setCurrentId(OutputPage);
        break;
    case LinkPage:
        if (kind == WendrixConnection::CheckRequest) {
            device.Settings.insert(QStringLiteral("WendrixName"), receiverName);
            device.Settings.insert(QStringLiteral("WendrixNetworkAddress"), receiverAddress);
            storeWendrixLinkCode(device, linkCode);
            confirmButton->setText(tr("Link Confirmed"));
            codeField->setEnabled(false);
        }
        break;
    case SendPage:
        if (kind == WendrixConnection::ListRequest) {
            refresh();
        } else if (kind == WendrixConnection::UploadRequest && !uploadQueue.isEmpty()) {
            QFile::remove(uploadQueue.takeFirst().path);
            retryCount = 0;
            sendNext();
        }
        break;
    default:
        break;
    }
}

void WendrixSendWizard::requestFailed()
{
    if (currentId() == LinkPage) {
        confirmButton->setEnabled(true);
        codeField->setEnabled(true);
        confirmButton->setText(tr("Confirm Link"));
    } else if (currentId() == SendPage && link.requestKind == WendrixConnection::UploadRequest) {
        // The chain stops after the third attempt; the rest stays queued.
        if (++retryCount < maxAttempts)
            sendNext();
    }
}

QList<WendrixUpload> WendrixSendWizard::collectUploads(const QString& folder, const QString& filter)
{
    QList<WendrixUpload> found;
    const QString root = QDir(folder).absolutePath();
    const QString extension = QString(filter).remove(QLatin1Char('*')).remove(QLatin1Char('.'));
    const QString suffix = QString(filter).remove(QLatin1Char('*'));
    QDirIterator walk(root, {filter}, QDir::Files, QDirIterator::Subdirectories);
    QStringList paths;
    while (walk.hasNext())
        paths.append(walk.next());
    paths.sort();
    for (const QString& path : paths) {
        const QString relative = QDir(root).relativeFilePath(path);
        qDebug().noquote() << "File path after removing tempdir: " + relative;
        QStringList parts = relative.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        const QString fileName = parts.isEmpty() ? QString() : parts.takeLast();
        QString subFolders;
        for (const QString& part : parts)
            subFolders += part + QLatin1Char('/');
        found.append({path, md5Of(path), QString(fileName).remove(suffix), extension, subFolders});
    }
    return found;
}

void WendrixSendWizard::sendFiles()
{
    const QString extension = QString(filter).remove(QLatin1Char('*')).remove(QLatin1Char('.'));
    if (!exportWidget->exportToFolder(writeJob, extension)) {
        showCriticalMessage(tr("Writing Files Error"),
                            tr("There was an error writing files to a temporary directory\nfor the transmission "
                               "over the network."),
                            false, false, this);
        return;
    }
    uploadQueue += collectUploads(temp.path(), filter);
    sendNext();
}

void WendrixSendWizard::sendNext()
{
    if (uploadQueue.isEmpty()) {
        link.listFiles();
        return;
    }
    const WendrixUpload& next = uploadQueue.first();
    // A name the request could not carry is dropped rather than stalling the chain.
    if (!link.upload(next.path, next.hash, next.name, next.extension, next.folder)) {
        uploadQueue.removeFirst();
        sendNext();
    }
}
