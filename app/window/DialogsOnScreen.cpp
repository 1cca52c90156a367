#include "window/DialogsOnScreen.h"

#include "window/FrameOnScreenWatch.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>

namespace {

// What a window manager's title bar takes beside the title: its buttons and margins.
constexpr int titleBarButtonsWidth = 140;

// The title bar shows the title with the program's name after it ("Calibrate
// Axis — Corvane 0.1.0"); a dialog narrower than that shows it cut
// ("Calibrate Ax... rvane 0.1.0"). Such a dialog is widened, where its
// maximum allows, before it is shown.
void widenForTitle(QDialog& dialog)
{
    QString title = dialog.windowTitle();
    const QString program = QGuiApplication::applicationDisplayName();
    if (!program.isEmpty() && !title.contains(program))
        title += QStringLiteral(" \u2014 ") + program;
    QFont font = dialog.font();
    font.setBold(true); // title bars mostly are
    const int needed = QFontMetrics(font).horizontalAdvance(title) + titleBarButtonsWidth;
    if (dialog.width() < needed && dialog.maximumWidth() >= needed)
        dialog.resize(needed, dialog.height());
}

} // namespace

DialogsOnScreen::DialogsOnScreen(QObject* parent) : QObject(parent)
{
    QCoreApplication::instance()->installEventFilter(this);
}

DialogsOnScreen::~DialogsOnScreen()
{
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

bool DialogsOnScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Show)
        return false;
    auto* dialog = qobject_cast<QDialog*>(watched);
    if (!dialog || !dialog->isWindow())
        return false;
    widenForTitle(*dialog);
    FrameOnScreenWatch::start(*dialog);
    return false;
}
