#pragma once

#include <QFrame>

class QLabel;
class QProgressBar;
class QPushButton;

// The one-line machine status of the laser control dock: the state word (or
// the driver's own status text), the job's elapsed and remaining time, the
// output-mode markers and a progress bar shown only while the machine is busy.
// It never asks the driver: the main window's poll pushes values into the
// setters, and each setter returns at once when nothing shown would change.
class LaserStatus : public QFrame
{
    Q_OBJECT
public:
    enum State : int { Disconnected = 0, Ready = 1, Busy = 2, Framing = 3 };

    explicit LaserStatus(QWidget* parent = nullptr);

    void setState(int state);
    void setStatusText(const QString& text);
    // Seconds; -1 means no time is known. Rounded to whole seconds; the line
    // changes only with the elapsed second.
    void setTimes(float elapsed, float remaining);
    // Fraction 0..1 of the job.
    void setProgress(float fraction);
    // Print-and-cut alignment and rotary mirror output set the same output
    // transform, so switching one on clears the other.
    void setPrintAndCut(bool enabled, bool scaled);
    void setMirrorOutput(bool enabled);
    void setAutoFeed(bool enabled);
    // The unlock button beside the state, while the controller's alarm lock
    // waits for the user.
    void setUnlockOffered(bool offered);
    // Rebuilds the line (also after a change of language).
    void updateStatusText();

    QLabel* statusLabel() const { return lblStatus; }
    QProgressBar* progress() const { return progressBar; }
    QPushButton* unlockButton() const { return unlock; }

signals:
    void unlockRequested();

private:
    QString stateWord() const;
    QString timeText() const;
    QString markerText() const;

    QLabel* lblStatus;
    QProgressBar* progressBar;
    QPushButton* unlock;
    int state = -1;
    QString statusText;
    int elapsedSeconds = 0;
    int remainingSeconds = 0;
    bool printAndCut = false;
    bool printAndCutScaled = false;
    bool autoFeed = false;
    bool mirrorOutput = false;
    bool progressVisible = true;
    int shownState = -1;
    int shownProgress = 0;
    int shownElapsed = 0;
};
