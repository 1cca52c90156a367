#include "job/FrameContinuous.h"

#include "laser/framework/Protocol.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QTimerEvent>

namespace {

Q_LOGGING_CATEGORY(lcContinuousFrame, "corvane.framing.continuous")

// mm between two readings; a reading has three decimals, so a move of 0.1 mm
// read back as floats (0.0999994) still counts as a move.
constexpr float standstill = 0.1f - 0.0005f;

} // namespace

FrameContinuous::FrameContinuous(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrameContinuous"));
    setWindowTitle(tr("Framing"));
    resize(337, 106);
    auto* grid = new QGridLayout(this);
    auto* title = new QLabel(tr("Framing"), this);
    title->setObjectName(QStringLiteral("label_2"));
    title->setAlignment(Qt::AlignCenter);
    auto* hint = new QLabel(tr("Press OK When Finished"), this);
    hint->setObjectName(QStringLiteral("label"));
    hint->setAlignment(Qt::AlignCenter);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, Qt::Horizontal, this);
    buttons->setObjectName(QStringLiteral("buttonBox"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    grid->addWidget(title, 0, 0);
    grid->addWidget(hint, 1, 0);
    grid->addWidget(buttons, 2, 0);
    timerId = startTimer(0, Qt::CoarseTimer);
}

FrameContinuous::~FrameContinuous()
{
    if (timerId)
        killTimer(timerId);
}

void FrameContinuous::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != timerId) {
        QDialog::timerEvent(event);
        return;
    }
    if (!driver || !driver->CanSend()) {
        reject();
        return;
    }
    Point2 at;
    if (!driver->GetPositionXY(&at.x, &at.y))
        return;
    qCDebug(lcContinuousFrame) << "head at" << at.x << at.y;
    const bool still = havePrevious && std::hypot(at.x - previous.x, at.y - previous.y) < standstill;
    previous = at;
    havePrevious = true;
    if (still)
        driver->ShowTightFrame(points, jobSettings, speed, power, laserOn, false);
}
