#pragma once

#include <QObject>
#include <QSizeF>

#include <functional>
#include <optional>

class Preferences;
class Protocol;
struct UserDevice;

// The four notices that explain a device problem and offer the documentation:
// GRBL alarm 2, a lost connection, a work area larger than the firmware's
// axis travel, and workpiece offsets defined for G54. The boxes and the
// documentation opener are injectable, so tests answer them.
class DeviceNotices : public QObject
{
    Q_OBJECT
public:
    // Three named buttons: 0, 1 or 2 (Escape gives 2).
    using ThreeWay = std::function<int(const QString& title, const QString& text, const QString& first,
                                       const QString& second, const QString& third, int defaultCode)>;
    // Two named buttons: true for the first (Escape presses the second).
    using TwoWay = std::function<bool(const QString& title, const QString& text, const QString& first,
                                      const QString& second, bool defaultFirst)>;
    // Yes (true) or No.
    using YesNo = std::function<bool(const QString& title, const QString& text, bool defaultYes)>;

    struct Hooks {
        ThreeWay askCritical;
        ThreeWay askWarning;
        TwoWay askWarningTwoWay;
        YesNo askWarningYesNo;
        std::function<bool(const QString& key)> openDocs;
        // The job's Start From mode (JobSettings::OriginMode).
        std::function<int()> startFromMode;
        // Releases the device and selects it again with its new work area.
        std::function<void()> reselectDevice;
        // The current driver's reported travel (reportedTravel by default).
        std::function<std::optional<QSizeF>()> travel;
    };

    // The message boxes of the program and the installed documentation.
    static Hooks defaultHooks();

    explicit DeviceNotices(Hooks hooks, QObject* parent = nullptr);

    // The hooks in use; the window fills in those of the device switch.
    Hooks& hooks() { return noticeHooks; }

    // The firmware's axis travel (X, Y in millimetres) as the driver received
    // it; nothing when it has not or reports no usable travel.
    static std::optional<QSizeF> reportedTravel(Protocol* driver);
    // A travel the work area may be set to: finite and above 0 on both axes
    // (GRBL reports 0 while its travel settings are unset).
    static bool isUsableTravel(const QSizeF& travel);

public slots:
    void ShowAlarm2Help();
    void ShowConnectionLostHelp();
    void ShowMachineSizeMismatch();
    void ShowWorkpieceOffsetsWarning();

private:
    // Yes opens the page; Don't ask again (or Escape) clears the preference.
    void askForHelp(const QString& title, const QString& text, const QString& docsKey, bool Preferences::*helper);
    void offerIgnore(UserDevice& device);

    Hooks noticeHooks;
};
