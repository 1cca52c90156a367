#include "GroupBoxTitles.h"

#include <QGroupBox>
#include <QStyle>
#include <QStyleOptionGroupBox>

namespace {

// Where the box's style paints its title, in the box's coordinates (the
// options as the box gives them to its style).
QRect titleRect(const QGroupBox& box)
{
    QStyleOptionGroupBox option;
    option.initFrom(&box);
    option.text = box.title();
    option.lineWidth = 1;
    option.midLineWidth = 0;
    option.textAlignment = box.alignment();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    if (box.isCheckable())
        option.subControls |= QStyle::SC_GroupBoxCheckBox;
    if (box.isFlat())
        option.features |= QStyleOptionFrame::Flat;
    return box.style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, &box);
}

} // namespace

QStringList coveredGroupBoxTitles(const QWidget& window)
{
    QStringList faults;
    for (const QGroupBox* box : window.findChildren<QGroupBox*>()) {
        if (!box->isVisible() || box->title().isEmpty())
            continue;
        const QRect title = titleRect(*box);
        for (const QWidget* child : box->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!child->isVisible() || child->isWindow())
                continue;
            if (child->geometry().intersects(title))
                faults << QStringLiteral("%1 \"%2\" under %3").arg(box->objectName(), box->title(), child->objectName());
        }
    }
    return faults;
}
