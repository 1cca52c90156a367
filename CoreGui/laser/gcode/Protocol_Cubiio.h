#pragma once

#include "laser/gcode/ProtocolCubiioWorker.h"
#include "laser/gcode/Protocol_GCode.h"

#include <QThread>

class Connection_HTTP_Sync;

// Cubiio 2 and Cubiio 2 Plus engravers, reached over Wi-Fi by HTTP only. The
// device runs whole job files uploaded to it; it takes no command stream. The
// job text is the generic G-code job; every controller operation goes to the
// worker (ProtocolCubiioWorker) in the thread "Cubiio Worker Thread", which
// performs the HTTP requests. The driver itself never touches the network: it
// emits a signal per request and, where the caller needs an answer, waits for
// the worker's reply flag (1 s). Stop alone goes out beside the worker's
// requests (Connection_HTTP_Sync::getAside), so a slow answer cannot hold it.
class Protocol_Cubiio : public Protocol_GCode
{
    Q_OBJECT

public:
    // How long the driver waits for a reply flag.
    static constexpr int replyTimeoutMs = 1000;
    // The name of a job sent for running at once.
    static constexpr const char* defaultJobName = "corvane.txt";

    Protocol_Cubiio();
    ~Protocol_Cubiio() override;
    void stopThreads() override;

    void LoadConnectionSettings(Connection* connection) override;
    bool GetTCPPort(quint16& port) override;
    QString GetDeviceName() override;
    QString GetFileTypeName() override;
    QStringList GetJobFileExtensions() override;
    bool Connect() override;

    bool IsConnected() override;
    bool IsBusy() override;
    bool CanSend() override;
    bool IsPaused() override;
    // The job progress the worker last fetched; -1 when no job runs.
    float GetJobProgress() override;
    float GetJobElapsedTime() override;

    bool GetPosition(float* x, float* y, float* z = nullptr, float* a = nullptr) override;
    bool Home(float speed) override;
    // mode 0 is a relative move, 1 and 2 absolute.
    bool JogXY(float x, float y, float speed, float powerPercent, int coordinateMode) override;
    bool JogZ(float z, float speed, float powerPercent, int coordinateMode) override;
    bool Pause() override;
    bool Resume() override;
    // The device's stop request, sent at once on a connection of its own
    // (never behind the worker's request in progress); true when the device
    // took it within replyTimeoutMs.
    bool Stop() override;

    // Uploads the job as "corvane.txt" and runs it; TransferFailed when the
    // upload or the run request failed.
    int SendJob(const QByteArray& data, int unused, bool isMachineControl) override;
    // The given name, else "corvane.txt"; a name the device cannot take
    // safely is refused (TransferNothingDone) and nothing is sent.
    int UploadFile(const QByteArray& data, const QString& name, bool runAfterUpload,
                   bool machineFileForm = false) override;
    bool RunFileByName(const QString& name) override;
    bool ListFiles(QList<ControllerFileEntry>& files, bool withInfo) override;
    bool DeleteFileByName(const QString& name) override;
    bool DeleteAllFiles() override;

    bool LoadRotarySettings(bool* enabled, int* axis, float* stepsPerRotation, float* diameter) override;
    bool SaveRotarySettings(bool enabled, int axis, float stepsPerRotation, float diameter) override;
    bool GetRotaryEnabled(bool* enabled) override;
    bool SetRotaryEnabled(bool enabled) override;
    std::unique_ptr<Protocol_GCode_Thread> CreateStreamThread() override;
    QByteArray HomeCommand() override;
    QByteArray AbortCommand() override;
    QByteArray LaserOnOffCommand(bool on, bool variablePowerWanted) override;

    bool SupportsUserOrigin() override;
    bool SupportsUserFinish() override;
    bool SupportsRotary() override;
    bool SupportsStartFromModes() override;
    bool DefaultRelativeZOnly() override;
    bool CanUploadFiles() override;

    // The HTTP transport in use, null when the device's link is another kind.
    Connection_HTTP_Sync* httpTransport() const { return http; }
    // The clock the reply waits are measured on.
    void setReplyClock(ReplyFlag::Clock clock) { replyClock = std::move(clock); }

signals:
    void positionDataNeeded();
    void homeMachine();
    void moveNeeded(float mmX, float mmY, float speed, float power, bool fromOrigin);
    void pauseMachine();
    void resumeMachine();
    void uploadFile(const QByteArray& filename, const QByteArray& fileData);
    void executeFile(const QByteArray& filename);
    void deleteFile(const QByteArray& filename);
    void deleteAllFiles();
    void getFiles(bool getExtraInfo);

private:
    // The worker when its thread runs and it reports the device connected.
    ProtocolCubiioWorker* liveWorker() const;
    // A name that may go into a request; otherwise reports why not.
    bool acceptName(const QString& name);
    // Uploads (and runs) under the name; a ProtocolTransferResult.
    int transfer(const QByteArray& data, const QByteArray& name, bool run);
    void shutDownWorker();
    // Clears the reply's flag, emits the request and waits for the worker's answer.
    bool awaitReply(ProtocolCubiioWorker::Reply& reply, void (Protocol_Cubiio::*request)());
    // Waits replyTimeoutMs on the reply clock for the flag.
    bool waitForReply(ReplyFlag& flag) const { return flag.waitFor(replyTimeoutMs, replyClock); }

    Connection_HTTP_Sync* http = nullptr;
    QThread* workerThread = nullptr; // a child of the driver
    ProtocolCubiioWorker* worker = nullptr; // deleted when its thread finishes
    ReplyFlag::Clock replyClock = ReplyFlag::steadyClock(); // hook-default: the steady clock
};
