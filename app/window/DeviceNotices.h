#pragma once

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QStringList>

#include <functional>
#include <optional>

class AppContext;
class Preferences;
class Protocol;
struct UserDevice;

// What the notices ask of the program: the answers to their boxes, the
// documentation, the job's Start From mode and the driver's travel.
class DeviceNoticeHost
{
public:
    // Three named buttons: 0, 1 or 2 (Escape gives 2).
    virtual int askCritical(const QString& title, const QString& text, const QString& first, const QString& second,
                            const QString& third, int defaultCode) = 0;
    virtual int askWarning(const QString& title, const QString& text, const QString& first, const QString& second,
                           const QString& third, int defaultCode) = 0;
    // Two named buttons: true for the first (Escape presses the second).
    virtual bool askWarningTwoWay(const QString& title, const QString& text, const QString& first,
                                  const QString& second, bool defaultFirst) = 0;
    // Yes (true) or No.
    virtual bool askWarningYesNo(const QString& title, const QString& text, bool defaultYes) = 0;
    // A warning that waits beside the window for its answer while the user
    // works on: no default button, and a text entry that had the keyboard
    // keeps it. answered gets the index of the button clicked, or -1 when the
    // box was closed otherwise (Escape, the program ending); it runs once.
    virtual void showWaitingWarning(const QString& title, const QString& text, const QStringList& buttons,
                                    std::function<void(int)> answered) = 0;
    // Brings the waiting warning to the front.
    virtual void raiseWaitingWarning() = 0;
    virtual bool openDocs(const QString& key) = 0;
    // The job's Start From mode (JobSettings::OriginMode) of the context's project.
    virtual int startFromMode(const AppContext& context) const = 0;
    // The reported travel of the context's driver.
    virtual std::optional<QSizeF> travel(const AppContext& context) const = 0;

protected:
    ~DeviceNoticeHost() = default;
};

// The program's answers: its message boxes, the installed documentation, the
// Start From mode of the context's project and DeviceNotices::reportedTravel
// of its driver. A test overrides what it answers itself.
class ProgramNoticeHost : public DeviceNoticeHost
{
public:
    virtual ~ProgramNoticeHost() = default;
    int askCritical(const QString& title, const QString& text, const QString& first, const QString& second,
                    const QString& third, int defaultCode) override;
    int askWarning(const QString& title, const QString& text, const QString& first, const QString& second,
                   const QString& third, int defaultCode) override;
    bool askWarningTwoWay(const QString& title, const QString& text, const QString& first, const QString& second,
                          bool defaultFirst) override;
    bool askWarningYesNo(const QString& title, const QString& text, bool defaultYes) override;
    void showWaitingWarning(const QString& title, const QString& text, const QStringList& buttons,
                            std::function<void(int)> answered) override;
    void raiseWaitingWarning() override;
    bool openDocs(const QString& key) override;
    int startFromMode(const AppContext& context) const override;
    std::optional<QSizeF> travel(const AppContext& context) const override;

private:
    QPointer<QMessageBox> waiting;
};

// The four notices that explain a device problem and offer the documentation:
// GRBL alarm 2, a lost connection, a work area larger than the firmware's
// axis travel, and workpiece offsets defined for G54. They ask their host,
// so tests answer them.
class DeviceNotices : public QObject
{
    Q_OBJECT
public:
    // The host and the context (the machine, its units and the preferences
    // the notices read) live as long as the notices.
    DeviceNotices(AppContext& context, DeviceNoticeHost& host, QObject* parent = nullptr);

    // The program's own host (a ProgramNoticeHost).
    static DeviceNoticeHost& programHost();
    DeviceNoticeHost& host() const { return *noticeHost; }
    void setHost(DeviceNoticeHost& host) { noticeHost = &host; }

    // The firmware's axis travel (X, Y in millimetres) as the driver received
    // it; nothing when it has not or reports no usable travel.
    static std::optional<QSizeF> reportedTravel(Protocol* driver);
    // The size notice is up and waits for the user's answer.
    bool sizeNoticeWaiting() const { return sizeNoticeOpen; }
    // Brings a waiting size notice to the front; false when none waits.
    bool raiseSizeNotice();

    // A travel the work area may be set to: finite and above 0 on both axes
    // (GRBL reports 0 while its travel settings are unset).
    static bool isUsableTravel(const QSizeF& travel);

signals:
    // The user took the firmware's travel: the device is to be released and
    // selected again with its new work area.
    void reselectDeviceRequested();

public slots:
    void ShowAlarm2Help();
    void ShowConnectionLostHelp();
    void ShowMachineSizeMismatch();
    void ShowWorkpieceOffsetsWarning();

private:
    // Yes opens the page; Don't ask again (or Escape) clears the preference.
    void askForHelp(const QString& title, const QString& text, const QString& docsKey, bool Preferences::*helper);
    void offerIgnore(UserDevice& device);
    void takeSizeAnswer(int answer, const QSizeF& travel, bool usable);

    AppContext& context;
    DeviceNoticeHost* noticeHost; // never null
    bool sizeNoticeOpen = false;
};
