#include "vendor/VexlarGuidePage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>
#include <QWizardPage>

namespace vexlarguide {

QVBoxLayout* pageColumn(QWizardPage* page)
{
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(3, 1, 3, 1);
    return column;
}

QLabel* picture(const QString& resource, QSize maximum, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setPixmap(QPixmap(resource));
    label->setScaledContents(true);
    label->setMaximumSize(maximum);
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    return label;
}

QLabel* text(const QString& content, int pointSize, QWidget* parent)
{
    auto* label = new QLabel(content, parent);
    label->setWordWrap(true);
    if (pointSize > 0) {
        QFont font = label->font();
        font.setPointSize(pointSize);
        label->setFont(font);
    }
    return label;
}

void addCentred(QBoxLayout* column, QWidget* widget)
{
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(widget);
    row->addStretch(1);
    column->addLayout(row);
}

void addVerticalStretch(QBoxLayout* column)
{
    column->addStretch(1);
}

} // namespace vexlarguide
