#include "PtyPair.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

PtyPair::PtyPair() = default;

PtyPair::~PtyPair()
{
    stop();
}

QString PtyPair::devicePath() const
{
    return m_dir.filePath(QStringLiteral("device"));
}

QString PtyPair::peerPath() const
{
    return m_dir.filePath(QStringLiteral("peer"));
}

bool PtyPair::isRunning() const
{
    return m_socat && m_socat->state() != QProcess::NotRunning;
}

bool PtyPair::start(int timeoutMs)
{
    stop();
    if (!m_dir.isValid())
        return false;
    m_socat = std::make_unique<QProcess>();
    m_socat->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_socat->setStandardOutputFile(QProcess::nullDevice());
    const QString pty = QStringLiteral("pty,raw,echo=0,link=%1");
    // Without -d -d socat stays quiet; its diagnostics would only clutter test output.
    m_socat->start(QStringLiteral("socat"), {pty.arg(devicePath()), pty.arg(peerPath())});
    if (!m_socat->waitForStarted(timeoutMs))
        return false;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        if (QFileInfo::exists(devicePath()) && QFileInfo::exists(peerPath()))
            return true;
        if (m_socat->state() == QProcess::NotRunning)
            return false;
        QThread::msleep(10);
    }
    return false;
}

void PtyPair::stop()
{
    if (m_socat) {
        if (m_socat->state() != QProcess::NotRunning) {
            m_socat->terminate();
            if (!m_socat->waitForFinished(3000)) {
                m_socat->kill();
                m_socat->waitForFinished(3000);
            }
        }
        m_socat.reset();
    }
    QFile::remove(devicePath());
    QFile::remove(peerPath());
}
