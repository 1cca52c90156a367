#include "discovery/Vexlar3WifiWizard.h"

#include "base/NetworkAddress.h"
#include "device/UserDevice.h"
#include "laser/gcode/Protocol_Vexlar3.h"
#include "laser/transport/Connection.h"

#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStringDecoder>
#include <QTimerEvent>
#include <QVBoxLayout>
#include <QWizardPage>

#include <algorithm>

namespace {

constexpr int kNetworkNameRole = Qt::UserRole + 1;
constexpr int kTcpConnectionKind = 3;

bool isControlByte(char c)
{
    return quint8(c) < 0x20 || quint8(c) == 0x7F;
}

// Names are usually UTF-8; other bytes are shown as Latin-1.
QString shownName(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless); // a cut-off sequence is an error
    QString text = utf8.decode(bytes);
    return utf8.hasError() ? QString::fromLatin1(bytes) : text;
}

QLabel* centredLabel(const QString& text, const char* name)
{
    auto* label = new QLabel(text);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QLabel* problemLabel(const char* name)
{
    QLabel* label = centredLabel(QString(), name);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: #c00000"));
    return label;
}

QPushButton* retryButton(const QString& text, const char* name)
{
    auto* button = new QPushButton(text);
    button->setObjectName(QLatin1String(name));
    button->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    return button;
}

// A prompt across the top, the entry in the middle column, what is wrong with it below.
QWizardPage* entryPage(const char* name, QLabel* prompt, QWidget* entry, QLabel* problem)
{
    auto* page = new QWizardPage;
    page->setObjectName(QLatin1String(name));
    auto* grid = new QGridLayout(page);
    grid->addWidget(prompt, 0, 0, 1, 3);
    grid->addWidget(entry, 1, 1);
    grid->addWidget(problem, 2, 0, 1, 3);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);
    return page;
}

} // namespace

Vexlar3WifiWizard::Vexlar3WifiWizard(Protocol* currentDriver, UserDevice* device, QWidget* parent, Clock clockGiven)
    : QWizard(parent), driver(dynamic_cast<Protocol_Vexlar3*>(currentDriver)), device(device),
      clock(clockGiven ? std::move(clockGiven) : monotonicClock())
{
    setObjectName(QStringLiteral("Vexlar3WifiWizard"));
    setWindowTitle(tr("Vexlar Pro WIFI Wizard"));
    resize(647, 393);
    setWizardStyle(QWizard::ModernStyle);
    buildPages();
    QMetaObject::connectSlotsByName(this);
}

Vexlar3WifiWizard::~Vexlar3WifiWizard()
{
    timer.stop();
    password.fill(QChar(u'\0')); // the one copy besides the line edit's
}

void Vexlar3WifiWizard::buildPages()
{
    auto* scan = new QWizardPage;
    scan->setObjectName(QStringLiteral("pg1_Scan"));
    auto* scanLayout = new QVBoxLayout(scan);
    lblScanProgress = centredLabel(QStringLiteral("..."), "lblScanProgress");
    pbRetryScan = retryButton(tr("Retry"), "pbRetryScan");
    scanLayout->addStretch();
    scanLayout->addWidget(centredLabel(tr("Your Vexlar Pro is scanning for WIFI networks..."), "label"));
    scanLayout->addWidget(lblScanProgress);
    scanLayout->addWidget(pbRetryScan, 0, Qt::AlignHCenter);
    scanLayout->addStretch();
    setPage(ScanPage, scan);

    lwNetworkList = new QListWidget;
    lwNetworkList->setObjectName(QStringLiteral("lwNetworkList"));
    lblNetworkProblem = problemLabel("lblNetworkProblem");
    setPage(SelectPage, entryPage("pg2_Select",
                                  centredLabel(tr("Please select your WIFI network and click 'Next':"), "label_2"),
                                  lwNetworkList, lblNetworkProblem));

    lblEnterPw = centredLabel(tr("Enter the network password for %1 and click 'Next':"), "lblEnterPw");
    lePassword = new QLineEdit;
    lePassword->setObjectName(QStringLiteral("lePassword"));
    lePassword->setEchoMode(QLineEdit::Password);
    lblPasswordProblem = problemLabel("lblPasswordProblem");
    setPage(PasswordPage, entryPage("pg3_Password", lblEnterPw, lePassword, lblPasswordProblem));

    auto* connect = new QWizardPage;
    connect->setObjectName(QStringLiteral("pg4_Connect"));
    auto* connectLayout = new QGridLayout(connect);
    lblConnectMsg = centredLabel(tr("Attempting connection..."), "lblConnectMsg");
    lblConnectStatus = centredLabel(tr("Status"), "lblConnectStatus");
    pbRetryPassword = retryButton(tr("Retry"), "pbRetryPassword");
    connectLayout->setRowStretch(0, 1);
    connectLayout->addWidget(lblConnectMsg, 1, 0);
    connectLayout->addWidget(lblConnectStatus, 2, 0);
    connectLayout->addWidget(pbRetryPassword, 3, 0, Qt::AlignHCenter);
    connectLayout->setRowStretch(5, 1);
    setPage(ConnectPage, connect);
}

// --- The lines sent ---

QByteArray Vexlar3WifiWizard::joinLine(const QByteArray& networkName, const QString& password)
{
    return "WIFI-JOIN:" + networkName + ',' + password.toLatin1() + '\n';
}

QByteArray Vexlar3WifiWizard::maskedJoinLine(const QByteArray& networkName)
{
    return "WIFI-JOIN:" + networkName + ",********\n";
}

QString Vexlar3WifiWizard::networkNameProblem(const QByteArray& name)
{
    if (std::any_of(name.cbegin(), name.cend(), isControlByte))
        return tr("This network name holds a control character, which the join command cannot carry. "
                  "Choose another network or rename this one.");
    return {};
}

QString Vexlar3WifiWizard::passwordProblem(const QString& password)
{
    for (const QChar c : password) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || (c.unicode() >= 0x80 && c.unicode() < 0xA0))
            return tr("The password holds a control character, which the join command cannot carry.");
        if (c.unicode() > 0xFF)
            return tr("The password holds the character \"%1\", which the machine cannot receive "
                      "(it takes Latin-1 characters only). It would arrive changed and the join would fail.")
                .arg(c);
    }
    return {};
}

// --- Pages ---

void Vexlar3WifiWizard::on_Vexlar3WifiWizard_currentIdChanged(int id)
{
    switch (id) {
    case ScanPage:
        button(BackButton)->setEnabled(false);
        button(NextButton)->setEnabled(false);
        pbRetryScan->setEnabled(false);
        requestScan();
        break;
    case PasswordPage:
        lblEnterPw->setText(tr("Enter the network password for %1 and click 'Next':").arg(shownName(networkName)));
        lblPasswordProblem->clear();
        button(BackButton)->setEnabled(false);
        button(NextButton)->setEnabled(false);
        break;
    case ConnectPage:
        pbRetryPassword->setEnabled(false);
        lblConnectMsg->setText(tr("Attempting connection..."));
        passwordMask = std::make_unique<TrafficTraceMask>(password.toLatin1());
        sendRequest(joinLine(networkName, password), maskedJoinLine(networkName));
        break;
    default:
        break;
    }
}

bool Vexlar3WifiWizard::validateCurrentPage()
{
    // The last guard before the join line is built: the buttons alone could be
    // re-enabled by the wizard's own page handling.
    if (currentId() == SelectPage &&
        (lwNetworkList->selectedItems().isEmpty() || !networkNameProblem(networkName).isEmpty()))
        return false;
    if (currentId() == PasswordPage) {
        const QString problem = passwordProblem(password);
        lblPasswordProblem->setText(problem);
        if (password.isEmpty() || !problem.isEmpty())
            return false;
    }
    return QWizard::validateCurrentPage();
}

void Vexlar3WifiWizard::on_pbRetryScan_clicked()
{
    // The first page has nothing to go back to: asking again is the retry.
    pbRetryScan->setEnabled(false);
    requestScan();
}

void Vexlar3WifiWizard::on_lwNetworkList_itemSelectionChanged()
{
    const QList<QListWidgetItem*> selected = lwNetworkList->selectedItems();
    if (selected.isEmpty())
        return;
    networkName = selected.first()->data(kNetworkNameRole).toByteArray();
    const QString problem = networkNameProblem(networkName);
    lblNetworkProblem->setText(problem);
    button(BackButton)->setEnabled(false);
    button(NextButton)->setEnabled(problem.isEmpty());
}

void Vexlar3WifiWizard::on_lePassword_textEdited(const QString& text)
{
    password = text;
    const QString problem = passwordProblem(text);
    lblPasswordProblem->setText(problem);
    button(BackButton)->setEnabled(false);
    button(NextButton)->setEnabled(!text.isEmpty() && problem.isEmpty());
}

void Vexlar3WifiWizard::on_pbRetryPassword_clicked()
{
    back();
}

// --- Requests and replies ---


void Vexlar3WifiWizard::requestScan()
{
    sendRequest("WIFI-SCAN\n");
}

void Vexlar3WifiWizard::sendRequest(const QByteArray& line, const QByteArray& echo)
{
    if (!driver) {
        qDebug() << "The current driver is no Vexlar Pro: nothing sent";
        return;
    }
    driver->clearNetworkReply();
    if (echo.isEmpty())
        driver->SendCommand(line, false);
    else
        driver->SendSecretCommand(line, echo);
    if (!timer.isActive()) {
        timer.start(kPollMs, Qt::CoarseTimer, this);
        waitStarted = clock();
    }
    dots = 0;
}

void Vexlar3WifiWizard::stopPolling()
{
    timer.stop();
}

void Vexlar3WifiWizard::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != timer.timerId()) {
        QWizard::timerEvent(event);
        return;
    }
    const QByteArray reply = driver ? driver->lastNetworkReply() : QByteArray();
    if (currentId() == ScanPage)
        pollScan(reply);
    else if (currentId() == ConnectPage)
        pollJoin(reply);
}

void Vexlar3WifiWizard::animate(QLabel* label)
{
    label->setText(QString(dots + 1, u'.'));
    dots = (dots + 1) % 3;
}

void Vexlar3WifiWizard::pollScan(const QByteArray& reply)
{
    if (reply.startsWith("NETSCAN:")) {
        waitStarted.reset();
        lwNetworkList->clear();
        for (const QByteArray& name : reply.mid(8).split(',')) {
            auto* row = new QListWidgetItem(shownName(name), lwNetworkList);
            row->setData(kNetworkNameRole, name);
        }
        stopPolling();
        next();
        return;
    }
    if (reply.isEmpty())
        animate(lblScanProgress);
    if (waitStarted && clock() - *waitStarted >= kScanOverdueMs)
        pbRetryScan->setEnabled(true);
}

void Vexlar3WifiWizard::pollJoin(const QByteArray& reply)
{
    if (reply.isEmpty()) {
        animate(lblConnectStatus);
        return;
    }
    if (reply.toLower().contains("success")) {
        const qsizetype first = reply.indexOf(',');
        const qsizetype second = first < 0 ? -1 : reply.indexOf(',', first + 1);
        if (second < 0)
            return; // the address has not come yet
        const QString address = QString::fromLatin1(reply.mid(first + 1, second - first - 1));
        if (!isValidNetworkAddress(address)) {
            // A record pointing at this could never connect: keep the old one.
            qDebug().noquote() << "Join reply without a usable address:" << QString::fromLatin1(reply);
            joinFailed(tr("Connection failed - the machine reported no usable address", "wifi connection message"));
            return;
        }
        qDebug().noquote() << "Machine joined the network at" << address;
        stopPolling();
        lblConnectMsg->setText(tr("Connection successful", "wifi connection message"));
        lblConnectStatus->clear();
        button(BackButton)->setEnabled(false);
        button(NextButton)->setEnabled(true);
        if (device) {
            device->ConnectionKind = kTcpConnectionKind;
            device->Info = address;
        }
        emit joined();
        return;
    }
    if (reply.contains("Fail"))
        joinFailed(tr("Connection failed - Password likely incorrect", "wifi connection message"));
}

void Vexlar3WifiWizard::joinFailed(const QString& message)
{
    lblConnectMsg->setText(message);
    lblConnectStatus->clear();
    pbRetryPassword->setEnabled(true);
    stopPolling();
}
