#include "move/OriginWidget.h"

#include <QDebug>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>

namespace {
constexpr const char* buttonNames[3][3] = {
    {"rb_UL", "rb_UM", "rb_UR"},
    {"rb_ML", "rb_MM", "rb_MR"},
    {"rb_BL", "rb_BM", "rb_BR"},
};

bool validCode(int code) { return code >= 0 && code <= 2; }
} // namespace

OriginWidget::OriginWidget(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("OriginWidget"));
    resize(53, 56);
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Raised);
    auto* row = new QHBoxLayout(this);
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setSpacing(0);
    row->setContentsMargins(2, 0, 2, 0);
    grpOrigin = new QGroupBox(this);
    grpOrigin->setObjectName(QStringLiteral("grpOrigin"));
    row->addWidget(grpOrigin);
    auto* grid = new QGridLayout(grpOrigin);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    for (int v = 0; v < 3; ++v) {
        for (int h = 0; h < 3; ++h) {
            auto* b = new QRadioButton(grpOrigin);
            b->setObjectName(QLatin1String(buttonNames[v][h]));
            grid->addWidget(b, v, h);
            buttons[v][h] = b;
        }
    }
    retranslate();
    QMetaObject::connectSlotsByName(this);
    buttons[alignV][alignH]->setChecked(true);
}

void OriginWidget::pick(int h, int v)
{
    alignH = h;
    alignV = v;
    emit originChanged(ALIGN_H(h), ALIGN_V(v));
}

void OriginWidget::on_rb_UR_clicked() { pick(ALIGN_RIGHT, ALIGN_TOP); }
void OriginWidget::on_rb_UM_clicked() { pick(ALIGN_CENTER, ALIGN_TOP); }
void OriginWidget::on_rb_UL_clicked() { pick(ALIGN_LEFT, ALIGN_TOP); }
void OriginWidget::on_rb_MR_clicked() { pick(ALIGN_RIGHT, ALIGN_MIDDLE); }
void OriginWidget::on_rb_MM_clicked() { pick(ALIGN_CENTER, ALIGN_MIDDLE); }
void OriginWidget::on_rb_ML_clicked() { pick(ALIGN_LEFT, ALIGN_MIDDLE); }
void OriginWidget::on_rb_BR_clicked() { pick(ALIGN_RIGHT, ALIGN_BOTTOM); }
void OriginWidget::on_rb_BM_clicked() { pick(ALIGN_CENTER, ALIGN_BOTTOM); }
void OriginWidget::on_rb_BL_clicked() { pick(ALIGN_LEFT, ALIGN_BOTTOM); }

void OriginWidget::setOrigin(int h, int v)
{
    if (!validCode(h) || !validCode(v)) {
        qWarning().noquote() << "OriginWidget: ignored reference point" << h << v;
        return;
    }
    alignH = h;
    alignV = v;
    buttons[v][h]->setChecked(true);
}

void OriginWidget::getOrigin(int& h, int& v) const
{
    h = alignH;
    v = alignV;
}

void OriginWidget::applyFrameless()
{
    grpOrigin->setTitle(QString());
    setFrameShape(QFrame::NoFrame);
}

void OriginWidget::setFrameless()
{
    frameless = true;
    applyFrameless();
}

void OriginWidget::retranslate()
{
    setWindowTitle(tr("Frame"));
    grpOrigin->setTitle(tr("Origin"));
    for (auto& row : buttons) {
        for (QRadioButton* b : row)
            b->setText(QString());
    }
    if (frameless)
        applyFrameless();
}
