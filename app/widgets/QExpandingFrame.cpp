#include "widgets/QExpandingFrame.h"

#include "base/RenderPreferences.h"

#include <QEvent>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// QWIDGETSIZE_MAX: no limit on the content's height.
constexpr int unlimitedHeight = 16777215;
}

QExpandingFrame::QExpandingFrame(QWidget* parent, bool expanded)
    : QFrame(parent)
    , titleStyle(QStringLiteral("QToolButton { border: none; background: transparent; }"))
    , animation(new QParallelAnimationGroup(this))
{
    frameLayout = new QVBoxLayout(this);
    frameLayout->setContentsMargins(0, 0, 0, 0);

    title = new QToolButton(this);
    title->setCheckable(true);
    title->setStyleSheet(titleStyle);
    title->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    title->setArrowType(Qt::RightArrow);
    connect(title, &QToolButton::toggled, this, &QExpandingFrame::toggled);
    frameLayout->addWidget(title);

    content = new QFrame(this);
    auto* inner = new QVBoxLayout(content);
    inner->setContentsMargins(0, 0, 0, 0);
    frameLayout->addWidget(content);

    content->installEventFilter(this);
    contentHeight = content->geometry().height();
    buildAnimation();

    if (expanded) {
        // Shown at full height at once: no animation for the initial state.
        const QSignalBlocker blocker(title);
        title->setChecked(true);
        title->setArrowType(Qt::DownArrow);
        content->setMaximumHeight(unlimitedHeight);
    }
}

QExpandingFrame::~QExpandingFrame() = default;

void QExpandingFrame::setTitle(const QString& text)
{
    title->setText(QLatin1Char(' ') + text);
}

void QExpandingFrame::addContentWidget(QWidget* widget)
{
    if (!widget)
        return;
    contentLayout()->addWidget(widget);
    updateContentHeight();
}

QVBoxLayout* QExpandingFrame::contentLayout() const
{
    return static_cast<QVBoxLayout*>(content->layout());
}

bool QExpandingFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == content && event->type() == QEvent::LayoutRequest)
        followContent();
    return QFrame::eventFilter(watched, event);
}

void QExpandingFrame::followContent()
{
    // An open section keeps to its content's height as that changes (a text
    // that arrives after it opened, or while it opened), so nothing of it is
    // cut and it folds from the height it has; one open without a limit is
    // left so.
    if (!title->isChecked() || animation->state() != QAbstractAnimation::Stopped
        || content->maximumHeight() == unlimitedHeight)
        return;
    updateContentHeight();
    content->setMaximumHeight(contentHeight);
}

void QExpandingFrame::buildAnimation()
{
    auto* height = new QPropertyAnimation(content, "maximumHeight");
    height->setStartValue(0);
    height->setEasingCurve(QEasingCurve::InOutQuad);
    height->setDuration(animationDurationMs);
    const QMargins margins = content->contentsMargins();
    height->setEndValue(margins.top() + content->geometry().height() + margins.bottom());
    animation->addAnimation(height);
    connect(animation, &QAbstractAnimation::finished, this, &QExpandingFrame::followContent);
    if (!title->isChecked())
        content->setMaximumHeight(0);
}

void QExpandingFrame::updateContentHeight()
{
    contentHeight = content->sizeHint().height();
    if (auto* height = qobject_cast<QPropertyAnimation*>(animation->animationAt(0)))
        height->setEndValue(contentHeight);
}

void QExpandingFrame::toggled(bool checked)
{
    title->setArrowType(checked ? Qt::DownArrow : Qt::RightArrow);
    if (checked) {
        if (contentHeight != content->sizeHint().height())
            updateContentHeight();
        animation->setDirection(QAbstractAnimation::Forward);
    } else {
        animation->setDirection(QAbstractAnimation::Backward);
    }
    // The group is kept after it finishes, so the content keeps the end value.
    animation->start();
    // With reduced motion the section opens and folds at once.
    if (reducedMotion())
        animation->setCurrentTime(checked ? animation->totalDuration() : 0);
}
