#include "move/LaserStatus.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {
// Whole seconds, halves away from zero.
int wholeSeconds(float seconds) { return int(std::lround(seconds)); }

// "h:mm:ss" with hours, else "m:ss".
QString clockText(int seconds)
{
    const int h = seconds / 3600;
    const int m = seconds / 60 - 60 * h;
    const int s = seconds - 60 * (seconds / 60);
    if (h >= 1)
        return QStringLiteral("%1:%2:%3").arg(h).arg(m, 2, 10, QLatin1Char('0')).arg(s, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2").arg(m).arg(s, 2, 10, QLatin1Char('0'));
}

QString statusWord(const char* text, const char* comment) { return QCoreApplication::translate("laserstatus", text, comment); }
} // namespace

LaserStatus::LaserStatus(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("LaserStatus"));
    resize(298, 22);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    setFrameShape(QFrame::NoFrame);
    setWindowTitle(tr("Frame"));
    auto* outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setSpacing(12);
    outer->addLayout(row);
    lblStatus = new QLabel(tr("Ready"), this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::MinimumExpanding);
    lblStatus->setMinimumHeight(20);
    // The controller supplies the status text: never read it as markup.
    lblStatus->setTextFormat(Qt::PlainText);
    row->addWidget(lblStatus);
    progressBar = new QProgressBar(this);
    progressBar->setObjectName(QStringLiteral("progressBar"));
    progressBar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    progressBar->setMaximumHeight(20);
    progressBar->setRange(0, 1000);
    progressBar->setValue(0);
    progressBar->setInvertedAppearance(false);
    row->addWidget(progressBar);
    //: Clears the controller's alarm lock ($X)
    unlock = new QPushButton(tr("Unlock"), this);
    unlock->setObjectName(QStringLiteral("pbUnlock"));
    unlock->setToolTip(tr("The controller is locked by an alarm: clear the lock ($X) once the machine is safe"));
    unlock->setVisible(false);
    connect(unlock, &QPushButton::clicked, this, &LaserStatus::unlockRequested);
    row->addWidget(unlock);
}

void LaserStatus::setUnlockOffered(bool offered)
{
    if (offered != unlock->isVisibleTo(this))
        unlock->setVisible(offered);
}

void LaserStatus::setState(int value)
{
    if (value == shownState)
        return;
    state = value;
    updateStatusText();
}

void LaserStatus::setStatusText(const QString& text)
{
    if (text == statusText)
        return;
    statusText = text;
    updateStatusText();
}

void LaserStatus::setTimes(float elapsed, float remaining)
{
    const int e = wholeSeconds(elapsed);
    if (e == shownElapsed)
        return;
    elapsedSeconds = e;
    remainingSeconds = wholeSeconds(remaining);
    updateStatusText();
}

void LaserStatus::setProgress(float fraction)
{
    const int value = int(fraction * 1000.0f);
    if (value == shownProgress)
        return;
    progressBar->setValue(value); // outside 0..1000 the bar keeps its value
    shownProgress = value;
}

void LaserStatus::setPrintAndCut(bool enabled, bool scaled)
{
    if (enabled == printAndCut && scaled == printAndCutScaled)
        return;
    printAndCut = enabled;
    printAndCutScaled = scaled;
    if (enabled)
        mirrorOutput = false;
    updateStatusText();
}

void LaserStatus::setMirrorOutput(bool enabled)
{
    if (enabled == mirrorOutput)
        return;
    mirrorOutput = enabled;
    if (enabled)
        printAndCut = false;
    updateStatusText();
}

void LaserStatus::setAutoFeed(bool enabled)
{
    if (enabled == autoFeed)
        return;
    autoFeed = enabled;
    updateStatusText();
}

QString LaserStatus::stateWord() const
{
    switch (state) {
    case Disconnected: return statusWord("Disconnected", "laser is not connected");
    case Ready: return statusWord("Ready", "laser is connected and idle");
    case Busy: return statusWord("Busy", "laser is busy or working");
    case Framing: return statusWord("Framing", "laser is moving in a frame around the job");
    default: return statusWord("Unknown", "laser status is unknown");
    }
}

QString LaserStatus::timeText() const
{
    if (elapsedSeconds == -1)
        return {};
    QString text = QStringLiteral(" : ") + clockText(elapsedSeconds);
    // A job that overran its estimate has nothing left to show, not less.
    if (remainingSeconds != -1)
        text += QStringLiteral(" (%1)").arg(clockText(std::max(0, remainingSeconds)));
    return text;
}

QString LaserStatus::markerText() const
{
    const QString gap = QStringLiteral("    ");
    const bool untimed = elapsedSeconds == -1;
    QString text;
    if (printAndCut && untimed) {
        text += gap + statusWord("(Print & Cut)", "print and cut mode is enabled");
        if (!printAndCutScaled)
            text += QLatin1Char(' ') + statusWord("(Unscaled)", "print and cut scaling is disabled");
    }
    if (mirrorOutput && untimed)
        text += gap + statusWord("(Mirror output)", "Mirrored output enabled for rotary");
    if (autoFeed)
        text += gap + statusWord("(Auto Feed)", "automatic feed mode is enabled");
    return text;
}

void LaserStatus::updateStatusText()
{
    const bool busy = state == Busy;
    if (busy != progressVisible) {
        progressBar->setVisible(busy);
        progressVisible = busy;
    }
    const QString word = statusText.isEmpty() ? stateWord() : statusText;
    lblStatus->setText(word + timeText() + markerText());
    shownState = state;
    shownElapsed = elapsedSeconds;
}
