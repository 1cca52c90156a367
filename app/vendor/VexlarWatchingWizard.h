#pragma once

#include "vendor/VexlarConnectionWatch.h"

#include <QBasicTimer>
#include <QWizard>

// A Vexlar guide whose first page waits for the machine: Next is enabled
// only while the current transport reports connected. The watch runs on a
// coarse timer for the wizard's whole life but acts only on page 0; after
// page 0 the connection is no longer watched. Entering page 0 (at the first
// show and on Back) shows the state at once, since the wizard resets its
// buttons on every page change.
class VexlarWatchingWizard : public QWizard
{
    Q_OBJECT
public:
    explicit VexlarWatchingWizard(QWidget* parent = nullptr);

protected:
    void timerEvent(QTimerEvent* event) override;
    // Shows the state: Next enabled or not; the calibration wizards also set
    // their status text.
    virtual void showConnection(bool connected);
    // The Vexlar guides' look: Mac style, the bulb background.
    void applyGuideStyle();

private:
    void checkConnection();

    QBasicTimer watchTimer;
    VexlarConnectionWatch watch;
};
