#pragma once

#include "laser/gcode/Protocol_Vexlar2Family.h"

struct Vexlar3Status;

// The Vexlar Pro: a networked or USB machine whose controller keeps job files
// in "/jobs", runs them itself and reports a status line with its machine
// state. Pause and resume are G-code lines for the job the controller runs
// from its own storage.
class Protocol_Vexlar3 : public Protocol_Vexlar2Family
{
public:
    // The job folder and the extension the program adds to job names.
    static constexpr const char* jobFolder = "/jobs/";
    static constexpr const char* jobExtension = ".gcode";
    static constexpr const char* defaultJobName = "job1";

    Protocol_Vexlar3();

    QString GetDeviceName() override;
    // The S value scale stays 100 whatever the device record says.
    void LoadDeviceSettings() override;
    std::unique_ptr<Protocol_GCode_Thread> CreateStreamThread() override;

    QByteArray PauseCommand() override;
    QByteArray ResumeCommand() override;
    // The controller runs its stored boot file as the homing sequence.
    QByteArray HomeCommand() override;
    QByteArray AbortCommand() override;
    bool Pause() override;
    bool Resume() override;
    // The controller's last status line said "PAUSED".
    bool IsPaused() override;
    bool FocusZ() override;
    bool CanUploadFiles() override;

    // --- Job files in the controller's "/jobs" folder (names without ".gcode") ---
    bool ListFiles(QList<ControllerFileEntry>& files, bool withInfo) override;
    bool RunFileByName(const QString& name) override;
    bool DeleteFileByName(const QString& name) override;
    bool RunFile(int index) override;
    bool DeleteFile(int index) override;
    // Deletes every listed job in order; stops at the first failure.
    bool DeleteAllFiles() override;
    // Stores the job under the given name (else the document's, else "job1"),
    // asking for it when the document wants; a ProtocolTransferResult.
    int UploadFile(const QByteArray& data, const QString& name, bool runAfterUpload,
                   bool machineFileForm = false) override;

    // The latest status-line values; defaults while not connected.
    Vexlar3Status status() const;
    // The last "NET...:" answer line (empty without a stream thread, or since
    // the last clear); reading keeps it.
    QByteArray lastNetworkReply() const;
    void clearNetworkReply();

protected:
    float airPowerValue(float percent) const override;

private:
    // A name that may go into a controller command; otherwise reports why not.
    bool acceptName(const QString& name);
    QString chooseJobName(const QString& given, bool& cancelled);
};
