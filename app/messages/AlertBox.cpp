#include "messages/AlertBox.h"

#include "messages/DialogParent.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QGridLayout>
#include <QKeySequence>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpacerItem>

#include <array>

namespace {

// Set once, by the way out: a fact of the process, as QCoreApplication's
// closing down is.
bool endingProgram = false;

// Boxes are at least about this wide, so long messages do not wrap into a
// narrow column.
constexpr int minimumTextWidth = 600;
constexpr int okOrActionMinimumWidth = 400;
constexpr int namedButtonsMinimumWidth = 500;
constexpr int actionButtonPadding = 20;

QString translated(const char* text)
{
    return QCoreApplication::translate("AlertBox", text);
}

bool holdsTag(const QString& text)
{
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    return tag.match(text).hasMatch();
}

// The common part of every builder: the box with its text, icon and minimum
// width; the builder adds the buttons before running it.
class AlertBox
{
public:
    AlertBox(const QString& title, const QString& text, const QPixmap& icon, QWidget* parent)
        : box(QMessageBox::NoIcon, title, text, QMessageBox::NoButton, parent ? parent : defaultDialogParent())
    {
        if (holdsTag(text))
            box.setTextFormat(Qt::RichText);
        box.setIconPixmap(icon);
    }

    QMessageBox& messageBox() { return box; }

    // Runs the box modally; the button pressed, or the escape button when the
    // box was closed otherwise (null when it has none).
    QAbstractButton* run()
    {
        if (endingProgram)
            return box.escapeButton();
        addWidthSpacer();
        box.exec();
        if (endingProgram)
            return box.escapeButton(); // closed by the way out: cancelled, whatever was clicked
        return box.clickedButton();
    }

    // The width that makes long texts keep their lines.
    void addWidthSpacer()
    {
        auto* grid = qobject_cast<QGridLayout*>(box.layout());
        if (!grid)
            return;
        grid->addItem(new QSpacerItem(minimumTextWidth, 0, QSizePolicy::Minimum, QSizePolicy::Expanding),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }

    QPushButton* addNamedButton(const QString& label, QMessageBox::ButtonRole role)
    {
        return box.addButton(label, role);
    }

    // The larger of the floor and the box's preferred width with its buttons.
    void setMinimumWidthAtLeast(int floor) { box.setMinimumWidth(std::max(floor, box.sizeHint().width())); }

private:
    QMessageBox box;
};

// The text entry that has the keyboard, if one does.
QWidget* typingTarget()
{
    QWidget* focus = QApplication::focusWidget();
    return focus && focus->testAttribute(Qt::WA_InputMethodEnabled) ? focus : nullptr;
}

void relabel(QAbstractButton* button, const QString& label, Qt::Key key)
{
    button->setText(label);
    button->setShortcut(QKeySequence(key));
}

} // namespace

QString plainAlertText(const QString& text)
{
    // pre-wrap keeps blanks and line breaks as typed and still wraps long lines.
    return QStringLiteral("<p style=\"white-space:pre-wrap\">") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

bool showAlertMessage(const QString& title, const QString& text, const QPixmap& icon, bool askYesNo, bool defaultYes,
                      QWidget* parent)
{
    AlertBox alert(title, text, icon, parent);
    QMessageBox& box = alert.messageBox();
    if (!askYesNo) {
        box.setStandardButtons(QMessageBox::Ok);
        alert.run();
        return true;
    }
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    QAbstractButton* yes = box.button(QMessageBox::Yes);
    QAbstractButton* no = box.button(QMessageBox::No);
    relabel(yes, translated("&Yes"), Qt::Key_Y);
    relabel(no, translated("&No"), Qt::Key_N);
    box.setDefaultButton(defaultYes ? QMessageBox::Yes : QMessageBox::No);
    box.setEscapeButton(no);
    return alert.run() == yes;
}

bool askAlertOkOrAction(const QString& title, const QString& text, const QString& actionLabel, const QPixmap& icon,
                        bool defaultOk, QWidget* parent)
{
    AlertBox alert(title, text, icon, parent);
    QMessageBox& box = alert.messageBox();
    box.setStandardButtons(QMessageBox::Ok | QMessageBox::No);
    QAbstractButton* ok = box.button(QMessageBox::Ok);
    QAbstractButton* action = box.button(QMessageBox::No);
    relabel(ok, translated("&Ok"), Qt::Key_O);
    action->setText(actionLabel);
    action->setMinimumWidth(action->sizeHint().width() + actionButtonPadding);
    box.setDefaultButton(defaultOk ? QMessageBox::Ok : QMessageBox::No);
    box.setEscapeButton(ok);
    box.setMinimumWidth(okOrActionMinimumWidth);
    return alert.run() != action;
}

bool askAlertTwoWay(const QString& title, const QString& text, const QString& firstLabel, const QString& secondLabel,
                    bool defaultFirst, const QPixmap& icon, QWidget* parent)
{
    AlertBox alert(title, text, icon, parent);
    QPushButton* first = alert.addNamedButton(firstLabel, QMessageBox::AcceptRole);
    QPushButton* second = alert.addNamedButton(secondLabel, QMessageBox::RejectRole);
    QMessageBox& box = alert.messageBox();
    box.setDefaultButton(defaultFirst ? first : second);
    box.setEscapeButton(second);
    alert.setMinimumWidthAtLeast(namedButtonsMinimumWidth);
    return alert.run() == first;
}

int askAlertThreeWay(const QString& title, const QString& text, const QString& firstLabel,
                     const QString& secondLabel, const QString& thirdLabel, int defaultCode, const QPixmap& icon,
                     QWidget* parent)
{
    AlertBox alert(title, text, icon, parent);
    const std::array<QPushButton*, 3> buttons = {alert.addNamedButton(firstLabel, QMessageBox::AcceptRole),
                                                 alert.addNamedButton(secondLabel, QMessageBox::DestructiveRole),
                                                 alert.addNamedButton(thirdLabel, QMessageBox::RejectRole)};
    QMessageBox& box = alert.messageBox();
    if (defaultCode >= 0 && defaultCode < int(buttons.size()))
        box.setDefaultButton(buttons[defaultCode]);
    box.setEscapeButton(buttons[2]);
    alert.setMinimumWidthAtLeast(namedButtonsMinimumWidth);
    QAbstractButton* pressed = alert.run();
    if (pressed == buttons[0])
        return 0;
    return pressed == buttons[1] ? 1 : 2;
}

QMessageBox* showWaitingAlert(const QString& title, const QString& text, const QStringList& buttons,
                              const QPixmap& icon, std::function<void(int)> answered, QWidget* parent)
{
    if (endingProgram) {
        answered(-1);
        return nullptr;
    }
    auto* box = new QMessageBox(QMessageBox::NoIcon, title, text, QMessageBox::NoButton,
                                parent ? parent : defaultDialogParent());
    if (holdsTag(text))
        box->setTextFormat(Qt::RichText);
    box->setIconPixmap(icon);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setAttribute(Qt::WA_ShowWithoutActivating);
    box->setWindowModality(Qt::NonModal);
    QList<QAbstractButton*> offered;
    for (const QString& label : buttons) {
        QPushButton* button = box->addButton(label, QMessageBox::ActionRole);
        button->setAutoDefault(false);
        button->setDefault(false);
        offered.append(button);
    }
    if (!offered.isEmpty())
        box->setEscapeButton(offered.last());
    // Told before the box finishes.
    auto clicked = std::make_shared<int>(-1);
    QObject::connect(box, &QMessageBox::buttonClicked, box,
                     [clicked, offered](QAbstractButton* button) { *clicked = int(offered.indexOf(button)); });
    QObject::connect(box, &QDialog::finished, box, [clicked, answered = std::move(answered)] {
        answered(endingProgram ? -1 : *clicked);
    });
    QWidget* typing = typingTarget();
    box->show();
    if (typing) {
        typing->window()->activateWindow();
        typing->setFocus(Qt::OtherFocusReason);
    }
    return box;
}

void closeDialogsAsCancelled()
{
    endingProgram = true;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QDialog*>(window); dialog && dialog->isVisible())
            dialog->reject();
    }
}

bool programEnding()
{
    return endingProgram;
}

void resumeAlertsAfterProgramEnd()
{
    endingProgram = false;
}
