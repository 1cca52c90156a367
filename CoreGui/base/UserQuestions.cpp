#include "base/UserQuestions.h"
#include "base/SeamRegistry.h"

#include <QDebug>

namespace {

ThreeWayQuestionHandler& threeWayHandler()
{
    static ThreeWayQuestionHandler handler;
    return handler;
}

WarningMessageHandler& warningHandler()
{
    static WarningMessageHandler handler;
    return handler;
}

} // namespace

const SeamRegistration threeWaySeam("setThreeWayQuestionHandler", [] { return bool(threeWayHandler()); });
const SeamRegistration warningSeam("setWarningMessageHandler", [] { return bool(warningHandler()); });

void setThreeWayQuestionHandler(ThreeWayQuestionHandler handler)
{
    threeWayHandler() = std::move(handler);
}

int askWarningThreeWay(const QString& title, const QString& text, const QStringList& buttons, int defaultButton)
{
    if (threeWayHandler())
        return threeWayHandler()(title, text, buttons, defaultButton);
    qWarning().noquote() << title << ":" << text << "- answered" << buttons.value(defaultButton);
    return defaultButton;
}

void setWarningMessageHandler(WarningMessageHandler handler)
{
    warningHandler() = std::move(handler);
}

bool showWarningMessage(const QString& title, const QString& text, bool askYesNo, bool defaultYes)
{
    if (warningHandler())
        return warningHandler()(title, text, askYesNo, defaultYes);
    qWarning().noquote() << title << ":" << text;
    return !askYesNo || defaultYes;
}
