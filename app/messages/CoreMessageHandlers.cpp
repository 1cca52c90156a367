#include "messages/CoreMessageHandlers.h"

#include "messages/AlertBox.h"
#include "messages/MessageBoxes.h"

#include "base/CriticalMessage.h"
#include "base/UserQuestions.h"

#include <QDebug>

namespace {

constexpr int threeWayButtonCount = 3;

bool warn(const QString& title, const QString& text, bool askYesNo, bool defaultYes)
{
    return showWarningMessage(title, plainAlertText(text), askYesNo, defaultYes, nullptr);
}

int askThreeWay(const QString& title, const QString& text, const QStringList& buttons, int defaultButton)
{
    if (buttons.size() != threeWayButtonCount) {
        qWarning().noquote() << "A three-way question needs three buttons:" << title << "- answered" << defaultButton;
        return defaultButton;
    }
    return askWarningThreeWay(title, plainAlertText(text), buttons.at(0), buttons.at(1), buttons.at(2),
                              defaultButton, nullptr);
}

void showCritical(const QString& title, const QString& text)
{
    showCriticalMessage(title, plainAlertText(text), false, false, nullptr);
}

} // namespace

void installCoreMessageHandlers()
{
    setWarningMessageHandler(warn);
    setThreeWayQuestionHandler(askThreeWay);
    setCriticalMessageHandler(showCritical);
}
