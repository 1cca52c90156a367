#include "dialogs/UndoHistoryDialog.h"

#include "prefs/Preferences.h"
#include "base/JsonValueHelpers.h"
#include "undo/UndoHistory.h"
#include "undo/UndoNode.h"
#include "widgets/DevicePixels.h"
#include "ui_UndoHistoryDialog.h"

#include <QDebug>
#include <QGuiApplication>
#include <QScreen>

namespace {
const auto posKey = QLatin1StringView("UndoHistoryWindowPos");
const auto sizeKey = QLatin1StringView("UndoHistoryWindowSize");

QIcon rowIcon(const QString& path)
{
    return QIcon(QPixmap(path).scaled(16, 16, Qt::IgnoreAspectRatio, Qt::FastTransformation));
}
} // namespace

UndoHistoryDialog::UndoHistoryDialog(UndoHistory& history, Preferences* prefs, QWidget* parent)
    : QDialog(parent)
    , history(history)
    , prefs(prefs)
    , form(new Ui::UndoHistoryDialog)
{
    form->setupUi(this);
    undoIcon = rowIcon(QStringLiteral(":/res/icons/undo-5-128.png"));
    currentIcon = rowIcon(QStringLiteral(":/res/icons/play-128.png"));
    redoIcon = rowIcon(QStringLiteral(":/res/icons/redo-5-128.png"));
    fillList();
}

UndoHistoryDialog::~UndoHistoryDialog()
{
    delete form;
}

void UndoHistoryDialog::fillList()
{
    auto addRow = [this](const QIcon& icon, const QString& text, int index) {
        auto* item = new QListWidgetItem(icon, text, form->lwHistory);
        item->setData(positionRole, index);
    };
    int index = -int(history.undoList().count);
    for (const MinNode* n = history.undoList().tail; n; n = n->prev)
        addRow(undoIcon, static_cast<const UndoNode*>(n)->name(), index++);
    const int currentRow = form->lwHistory->count();
    addRow(currentIcon, tr("Current State"), 0);
    index = 1;
    for (const MinNode* n = history.redoList().head; n; n = n->next)
        addRow(redoIcon, static_cast<const UndoNode*>(n)->name(), index++);

    current = 0;
    // The current row too: a list without one makes its first row current
    // when it takes the focus, which would undo the whole history. Moving to
    // position 0 from here moves nothing.
    form->lwHistory->setCurrentRow(currentRow);
    form->lwHistory->scrollToItem(form->lwHistory->item(currentRow), QAbstractItemView::PositionAtCenter);
}

void UndoHistoryDialog::moveTo(int target)
{
    while (current != target) {
        if (target < current) {
            if (!history.canUndo())
                return;
            history.undo();
            --current;
        } else {
            if (!history.canRedo())
                return;
            history.redo();
            ++current;
        }
    }
}

void UndoHistoryDialog::on_lwHistory_currentRowChanged(int row)
{
    if (row >= 0 && row < form->lwHistory->count())
        moveTo(form->lwHistory->item(row)->data(positionRole).toInt());
}

void UndoHistoryDialog::on_lwHistory_itemDoubleClicked(QListWidgetItem* item)
{
    moveTo(item->data(positionRole).toInt());
    accept();
}

void UndoHistoryDialog::reject()
{
    moveTo(0);
    QDialog::reject();
}

void UndoHistoryDialog::on_UndoHistoryDialog_finished(int result)
{
    Q_UNUSED(result);
    if (!prefs)
        return;
    // In device pixels, so the place survives a change of scaling. The
    // client area's place, as setGeometry takes it back: the frame's place
    // (pos) read back through move() drifts by the title bar each time.
    const qreal ratio = devicePixelRatio();
    writeJsonIntPair(prefs->Misc, posKey, toDeviceSizeF(geometry().topLeft(), ratio));
    writeJsonIntPair(prefs->Misc, sizeKey, toDeviceSize(size(), ratio));
}

void UndoHistoryDialog::showEvent(QShowEvent* event)
{
    Q_UNUSED(event); // the dialog base would centre it over its parent
    if (firstShow)
        restorePlacement();
    firstShow = false;
}

void UndoHistoryDialog::restorePlacement()
{
    if (!prefs)
        return;
    const bool shiftHeld = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
    QPoint storedPos;
    QSize storedSize;
    if (!readJsonIntPair(prefs->Misc, posKey, storedPos) || !readJsonIntPair(prefs->Misc, sizeKey, storedSize) ||
        shiftHeld)
        return;
    qDebug().noquote() << "restoring undo history window";
    const qreal ratio = devicePixelRatio();
    const QPoint logicalPos = toLogicalPoint(storedPos, ratio);
    const QScreen* screen = QGuiApplication::screenAt(logicalPos);
    if (!screen || !screen->availableGeometry().contains(logicalPos))
        return; // a position on no connected screen is ignored
    setGeometry(QRect(logicalPos, toLogicalSize(storedSize, ratio)));
}
