#include "vendor/VexlarWatchingWizard.h"

#include "vendor/VexlarGuidePage.h"

#include <QAbstractButton>
#include <QPixmap>
#include <QTimerEvent>

VexlarWatchingWizard::VexlarWatchingWizard(QWidget* parent)
    : QWizard(parent)
{
    watchTimer.start(VexlarConnectionWatch::periodMs, Qt::CoarseTimer, this);
    button(NextButton)->setEnabled(false);
    connect(this, &QWizard::currentIdChanged, this, [this](int id) {
        if (id != 0)
            return;
        watch.forget();
        checkConnection();
    });
}

void VexlarWatchingWizard::applyGuideStyle()
{
    setWizardStyle(MacStyle);
    setPixmap(BackgroundPixmap, QPixmap(QString::fromLatin1(vexlarguide::backgroundPixmap())));
}

void VexlarWatchingWizard::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != watchTimer.timerId()) {
        QWizard::timerEvent(event);
        return;
    }
    if (currentId() == 0)
        checkConnection();
}

void VexlarWatchingWizard::checkConnection()
{
    if (const std::optional<bool> shown = watch.update(VexlarConnectionWatch::machineConnected()))
        showConnection(*shown);
}

void VexlarWatchingWizard::showConnection(bool connected)
{
    button(NextButton)->setEnabled(connected);
}
