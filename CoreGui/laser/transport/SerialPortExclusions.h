#pragma once

#include "laser/transport/SerialPortList.h"

#include <QMutex>
#include <QStringList>

// The user's list of serial ports left out of port lists (the preferences key
// "SerialPortExcludes"), the switch that shows them anyway, and the one-time
// merge of the old "PortExclude.txt" from the settings folder. Used from the GUI
// thread and from serial I/O threads, so every member is behind the mutex.
class SerialPortExclusions
{
public:
    explicit SerialPortExclusions(const QString& settingsFolder = QString());

    QStringList excludedPorts() const;
    // Changing the list or the switch makes the next listing look for the old
    // file again.
    void setExcludedPorts(const QStringList& names);
    bool showExcluded() const;
    void setShowExcluded(bool on);

    // The folder that may hold the old "PortExclude.txt"; none reads nothing.
    void setSettingsFolder(const QString& folder);
    // Merges "PortExclude.txt" into the list once, then renames the file with
    // ".old" appended. A missing file is no error.
    void migrateLegacyFile();
    // Makes the next listing look for the old file again (a file put back by
    // hand is then merged without a restart).
    void readLegacyFileAgain();
    // The ports whose names are not excluded, in their order; all of them while
    // the show-excluded switch is on.
    QList<SerialPortDescription> filter(const QList<SerialPortDescription>& ports) const;

private:
    mutable QMutex m_mutex;
    QString m_settingsFolder;
    QStringList m_excluded;
    bool m_showExcluded = false;
    bool m_migrated = false;
};

// The exclusion list the program installed (owned by the preferences); null
// until then, which excludes nothing.
void setSerialPortExclusions(SerialPortExclusions* exclusions);
SerialPortExclusions* serialPortExclusions();
