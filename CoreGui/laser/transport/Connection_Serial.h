#pragma once

#include "laser/transport/Connection.h"

#include <QList>
#include <QMutex>
#include <QString>

#include <atomic>

// What aims and configures a serial transport. The I/O thread works on a copy
// taken when it searches, so the driver may change these while it runs.
struct SerialSettings {
    QList<quint32> allowedIds; // USB id filters; empty allows every device
    QString portName;          // requested port; empty means any; a path is opened as it stands
    QString lastPortName;      // the port that opened last time, tried first
    int baudRate = 115200;
    int writeChunk = 3968;     // most bytes the I/O thread writes per cycle
    bool hardwareFlow = false; // RTS/CTS; device key "UseHardwareFlow"
    bool enableDtr = false;    // raise DTR after opening; device key "EnableDTR"
    bool textLog = false;      // trace traffic as text; device key "IsTextBased"
};

// The serial transport kind (0): a USB-serial bridge found by USB ids, port
// name and the port used last. Two forms share this base: one with an I/O
// thread for streaming text, one that uses the port on the caller's thread.
class Connection_Serial : public Connection
{
    Q_OBJECT
public:
    ConnectionKind GetKind() const override { return ConnectionKind::Serial; }
    // Whether a USB serial port is listed (after the user's exclusions).
    bool HasDevice() override;
    // Waits up to `timeoutMs` for one line.
    virtual bool ReadWithTimeout(QByteArray& line, int timeoutMs) = 0;

    // A port name, or "product:vendor" id pairs separated by ","; a name leaves
    // the id list empty, pairs leave the name as it was.
    void setPortSpec(const QString& portText);
    void setTextBased(bool on);
    void setBaudRate(int baud);
    void setHardwareFlow(bool on);
    void setEnableDtr(bool on);
    void setPortName(const QString& name);
    void setAllowedIds(const QList<quint32>& ids);

    SerialSettings settings() const;
    QString lastPortName() const;
    void setLastPortName(const QString& name);

    // The requested port exists but would not open (usually another program holds it).
    bool portBusy() const { return m_portBusy.load(); }
    void setPortBusy(bool busy) { m_portBusy.store(busy); }

private:
    template <class Change>
    void edit(Change change);

    mutable QMutex m_mutex; // guards m_settings: the I/O thread writes lastPortName
    SerialSettings m_settings;
    std::atomic<bool> m_portBusy{false};
};
