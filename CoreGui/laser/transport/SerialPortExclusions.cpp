#include "laser/transport/SerialPortExclusions.h"
#include "base/SeamRegistry.h"

#include "base/DebugLogFlag.h"

#include <QDebug>
#include <QDir>
#include <QFile>

#include <atomic>

namespace {
std::atomic<SerialPortExclusions*> g_exclusions{nullptr};
const SeamRegistration exclusionsSeam("setSerialPortExclusions", [] { return g_exclusions.load() != nullptr; });

QStringList readLegacyNames(const QString& path)
{
    QStringList names;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return names;
    while (!file.atEnd()) {
        QString line = QString::fromUtf8(file.readLine());
        while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (!line.isEmpty())
            names.append(line);
    }
    return names;
}
} // namespace

SerialPortExclusions::SerialPortExclusions(const QString& settingsFolder) : m_settingsFolder(settingsFolder) {}

QStringList SerialPortExclusions::excludedPorts() const
{
    QMutexLocker lock(&m_mutex);
    return m_excluded;
}

void SerialPortExclusions::setExcludedPorts(const QStringList& names)
{
    QMutexLocker lock(&m_mutex);
    m_excluded = names;
    m_migrated = false;
}

bool SerialPortExclusions::showExcluded() const
{
    QMutexLocker lock(&m_mutex);
    return m_showExcluded;
}

void SerialPortExclusions::setShowExcluded(bool on)
{
    QMutexLocker lock(&m_mutex);
    m_showExcluded = on;
    m_migrated = false;
}

void SerialPortExclusions::setSettingsFolder(const QString& folder)
{
    QMutexLocker lock(&m_mutex);
    m_settingsFolder = folder;
    m_migrated = false;
}

void SerialPortExclusions::readLegacyFileAgain()
{
    QMutexLocker lock(&m_mutex);
    m_migrated = false;
}

void SerialPortExclusions::migrateLegacyFile()
{
    QMutexLocker lock(&m_mutex);
    if (m_migrated || m_settingsFolder.isEmpty())
        return;
    m_migrated = true;
    const QString path = QDir(m_settingsFolder).filePath(QStringLiteral("PortExclude.txt"));
    if (!QFile::exists(path))
        return;
    for (const QString& name : readLegacyNames(path))
        if (!m_excluded.contains(name))
            m_excluded.append(name);
    // A failed rename leaves the file; the next merge skips names already present.
    QFile::rename(path, path + QStringLiteral(".old"));
}

QList<SerialPortDescription> SerialPortExclusions::filter(const QList<SerialPortDescription>& ports) const
{
    QMutexLocker lock(&m_mutex);
    if (m_showExcluded || m_excluded.isEmpty())
        return ports;
    if (debugLogFlag())
        qDebug().noquote() << "Excluded ports: " << m_excluded.join(QLatin1Char(','));
    QList<SerialPortDescription> kept;
    for (const auto& port : ports)
        if (!m_excluded.contains(port.name))
            kept.append(port);
    return kept;
}

void setSerialPortExclusions(SerialPortExclusions* exclusions)
{
    g_exclusions.store(exclusions);
}

SerialPortExclusions* serialPortExclusions()
{
    return g_exclusions.load();
}
