#include "shapedialogs/BooleanHelper.h"

#include "ui_BooleanHelper.h"

#include "context/AppContext.h"
#include "prefs/Preferences.h"

#include "base/Core_Docs.h"
#include "shapes/Shape.h"
#include "undo/UndoSelection.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

namespace {

// The window's boolean modes.
enum BooleanMode : int { FirstMinusSecond = 0, Intersect = 1, Unite = 2 };

int primitivesOf(const QList<Shape*>& shapes)
{
    int count = 0;
    for (int i = 0; i < qMin(2, int(shapes.size())); ++i)
        count += shapes.at(i)->PrimitiveCount();
    return count;
}

} // namespace

BooleanHelper::BooleanHelper(AppContext& context, BooleanCommand boolean, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::BooleanHelper>()), context(context), boolean(std::move(boolean)),
      preview(context.undo()), savedSelection(context.selection().selectedShapes())
{
    ui->setupUi(this);
    if (savedSelection.size() >= 2)
        swappedPair = {savedSelection.at(1), savedSelection.at(0)};
    hoverAllowed = primitivesOf(savedSelection) < hoverPrimitiveLimit;
    const auto connectPair = [this](HoverPushButton* button, void (BooleanHelper::*click)(),
                                    void (BooleanHelper::*hover)()) {
        connect(button, &QPushButton::clicked, this, click);
        connect(button, &HoverPushButton::HoverTrigger, this, hover);
    };
    connectPair(ui->pbUnion, &BooleanHelper::doUnion, &BooleanHelper::doUnion_hover);
    connectPair(ui->pbIntersection, &BooleanHelper::doIntersection, &BooleanHelper::doIntersection_hover);
    connectPair(ui->pbDiff1, &BooleanHelper::doDifference1, &BooleanHelper::doDifference1_hover);
    connectPair(ui->pbDiff2, &BooleanHelper::doDifference2, &BooleanHelper::doDifference2_hover);
    connectPair(ui->pbReset, &BooleanHelper::doReset, &BooleanHelper::doReset_hover);
}

BooleanHelper::~BooleanHelper() = default;

void BooleanHelper::doUnion() { apply(Operation::Union); }
void BooleanHelper::doIntersection() { apply(Operation::Intersection); }
void BooleanHelper::doDifference1() { apply(Operation::Difference); }
void BooleanHelper::doDifference2() { apply(Operation::ReverseDifference); }

void BooleanHelper::doUnion_hover()
{
    restOn(Operation::Union);
}

void BooleanHelper::doIntersection_hover()
{
    restOn(Operation::Intersection);
}

void BooleanHelper::doDifference1_hover()
{
    restOn(Operation::Difference);
}

void BooleanHelper::doDifference2_hover()
{
    restOn(Operation::ReverseDifference);
}

void BooleanHelper::doReset()
{
    preview.takeBack();
    current = Operation::None;
    for (QPushButton* button : operationButtons())
        button->setChecked(false);
}

void BooleanHelper::doReset_hover()
{
    if (hoverAllowed)
        doReset();
}

void BooleanHelper::on_BooleanHelper_rejected()
{
    preview.takeBack();
    context.selection().setSelection(savedSelection);
}

void BooleanHelper::on_BooleanHelper_finished()
{
    if (Preferences* prefs = context.preferences()) {
        prefs->BoolHelpPosX = float(pos().x());
        prefs->BoolHelpPosY = float(pos().y());
    }
}

void BooleanHelper::showEvent(QShowEvent* event)
{
    if (firstShow) {
        firstShow = false;
        const Preferences* prefs = context.preferences();
        const bool fresh = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
        if (prefs && !fresh && prefs->BoolHelpPosX >= 0.0f) {
            qDebug("restoring preview window");
            const QPoint at(int(prefs->BoolHelpPosX), int(prefs->BoolHelpPosY));
            if (QGuiApplication::screenAt(at))
                move(at);
        }
    }
    QDialog::showEvent(event);
}

void BooleanHelper::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        Core_Docs::openDocs(QStringLiteral("ModifierBooleanAssist"));
        return;
    }
    QDialog::keyPressEvent(event);
}

void BooleanHelper::apply(Operation operation)
{
    if (operation == current)
        return;
    preview.takeBack();
    const bool reversed = operation == Operation::ReverseDifference;
    context.selection().setSelection(reversed ? swappedPair : savedSelection);
    int mode = FirstMinusSecond;
    if (operation == Operation::Union)
        mode = Unite;
    else if (operation == Operation::Intersection)
        mode = Intersect;
    const bool ok = preview.record([this, mode] {
        const Outcome outcome = boolean(mode);
        refused = refused || outcome == Outcome::Refused;
        return outcome == Outcome::Replaced;
    });
    current = ok ? operation : Operation::None;
    for (QPushButton* button : operationButtons())
        button->setChecked(ok && button == buttonOf(operation));
}

void BooleanHelper::restOn(Operation operation)
{
    if (hoverAllowed && !refused)
        apply(operation);
}

QList<QPushButton*> BooleanHelper::operationButtons() const
{
    return {ui->pbUnion, ui->pbIntersection, ui->pbDiff1, ui->pbDiff2};
}

QPushButton* BooleanHelper::buttonOf(Operation operation) const
{
    switch (operation) {
    case Operation::Union:
        return ui->pbUnion;
    case Operation::Intersection:
        return ui->pbIntersection;
    case Operation::Difference:
        return ui->pbDiff1;
    case Operation::ReverseDifference:
        return ui->pbDiff2;
    case Operation::None:
        break;
    }
    return nullptr;
}
