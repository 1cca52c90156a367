#pragma once

#include "base/SubnetSweep.h"

#include <QBasicTimer>
#include <QByteArray>
#include <QWizard>

#include <functional>
#include <memory>
#include <optional>

class Protocol;
class Protocol_Vexlar3;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TrafficTraceMask;
struct UserDevice;

// "Vexlar Pro WIFI Wizard": asks the machine on its current link for the
// networks it sees, lets the user pick one and type its password, asks the
// machine to join, and on success points the device record at the address the
// machine reports (TCP) and has the window reselect it. The replies are the
// driver's last network reply line, polled every 100 ms on the GUI thread.
//
// The join line carries the password: it is kept only here and in that one
// command, whose console echo and traffic trace show it masked. Names and passwords with control
// characters are refused (they would end the line early and run the rest as a
// further command), as are passwords the machine's Latin-1 cannot carry; the
// name goes back as the bytes the machine reported.
class Vexlar3WifiWizard : public QWizard
{
    Q_OBJECT
public:
    enum Page { ScanPage = 0, SelectPage = 1, PasswordPage = 2, ConnectPage = 3 };
    static constexpr int kPollMs = 100;
    static constexpr qint64 kScanOverdueMs = 15000;

    // A monotonic clock in milliseconds; the system's when empty.
    using Clock = SweepClock;

    // driver: the current one (only a Vexlar Pro driver can be asked);
    // device: the current record, which a successful join changes.
    Vexlar3WifiWizard(Protocol* driver, UserDevice* device, QWidget* parent = nullptr, Clock clock = {});
    ~Vexlar3WifiWizard() override;

    // The join line and the same line as the console shows it.
    static QByteArray joinLine(const QByteArray& networkName, const QString& password);
    static QByteArray maskedJoinLine(const QByteArray& networkName);
    // Why a name or password cannot be sent; empty when it can.
    static QString networkNameProblem(const QByteArray& name);
    static QString passwordProblem(const QString& password);

    bool validateCurrentPage() override;

signals:
    // The machine joined the network and the record now names it by its
    // address: whoever opened the wizard has the window select it anew.
    void joined();

protected:
    void timerEvent(QTimerEvent* event) override;

private slots:
    void on_Vexlar3WifiWizard_currentIdChanged(int id);
    void on_pbRetryScan_clicked();
    void on_lwNetworkList_itemSelectionChanged();
    void on_lePassword_textEdited(const QString& text);
    void on_pbRetryPassword_clicked();

private:
    void buildPages();
    void sendRequest(const QByteArray& line, const QByteArray& echo = {});
    void requestScan();
    void pollScan(const QByteArray& reply);
    void pollJoin(const QByteArray& reply);
    void joinFailed(const QString& message);
    void animate(QLabel* label);
    void stopPolling();

    Protocol_Vexlar3* driver = nullptr;
    UserDevice* device = nullptr;
    Clock clock; // hook-default: monotonicClock()
    QBasicTimer timer;
    std::optional<qint64> waitStarted; // the scan request's, until its answer
    int dots = 0;
    QByteArray networkName; // as the machine reported it
    QString password;
    // Keeps the password out of the transports' traffic trace while the join may still go out.
    std::unique_ptr<TrafficTraceMask> passwordMask;
    QLabel* lblScanProgress = nullptr;
    QPushButton* pbRetryScan = nullptr;
    QListWidget* lwNetworkList = nullptr;
    QLabel* lblNetworkProblem = nullptr;
    QLabel* lblEnterPw = nullptr;
    QLineEdit* lePassword = nullptr;
    QLabel* lblPasswordProblem = nullptr;
    QLabel* lblConnectMsg = nullptr;
    QLabel* lblConnectStatus = nullptr;
    QPushButton* pbRetryPassword = nullptr;
};
