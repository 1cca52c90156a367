#include "messages/StatusWidget.h"

#include "messages/AlertIcons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>

namespace {

constexpr int statusIconSize = 20;

// The level's icon resource; empty for a level without one. The warning is
// the dark variant, which reads on the light status line.
QString statusIconResource(int level)
{
    switch (level) {
    case StatusWidget::Information:
        return alertIconResource(AlertIcon::Information);
    case StatusWidget::Question:
        return alertIconResource(AlertIcon::Question);
    case StatusWidget::Warning:
        return QStringLiteral(":/res/icons/icoAlertWarning-Black64.png");
    case StatusWidget::Critical:
        return alertIconResource(AlertIcon::Critical);
    case StatusWidget::Success:
        return alertIconResource(AlertIcon::Success);
    default:
        return QString();
    }
}

} // namespace

StatusWidget::StatusWidget(QWidget* parent) : QWidget(parent), icon(new QLabel(this)), label(new QLabel(this))
{
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(icon);
    layout->addWidget(label, 1);
}

void StatusWidget::setStatus(const QString& text, int level)
{
    const QString resource = statusIconResource(level);
    if (!resource.isEmpty()) {
        const qreal ratio = devicePixelRatio();
        const int side = static_cast<int>(ratio * statusIconSize);
        QPixmap pixmap =
            QPixmap(resource).scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        pixmap.setDevicePixelRatio(ratio);
        icon->setPixmap(pixmap);
    }
    label->setText(text);
}
