#include "messages/MessageBoxes.h"

#include "messages/AlertBox.h"
#include "messages/AlertIcons.h"

#include <QGuiApplication>
#include <QWidget>

namespace {

// The icon prepared for the screen the box opens on.
const QPixmap& iconFor(AlertIcon icon, const QWidget* parent)
{
    const qreal ratio = parent ? parent->devicePixelRatio() : qApp->devicePixelRatio();
    prepareAlertIcons(static_cast<float>(ratio));
    return alertIcon(icon);
}

bool showWith(AlertIcon icon, const QString& title, const QString& text, bool askYesNo, bool defaultYes,
              QWidget* parent)
{
    return showAlertMessage(title, text, iconFor(icon, parent), askYesNo, defaultYes, parent);
}

int askThreeWayWith(AlertIcon icon, const QString& title, const QString& text, const QString& firstLabel,
                    const QString& secondLabel, const QString& thirdLabel, int defaultCode, QWidget* parent)
{
    return askAlertThreeWay(title, text, firstLabel, secondLabel, thirdLabel, defaultCode, iconFor(icon, parent),
                            parent);
}

bool askOkOrActionWith(AlertIcon icon, const QString& title, const QString& text, const QString& actionLabel,
                       bool defaultOk, QWidget* parent)
{
    return askAlertOkOrAction(title, text, actionLabel, iconFor(icon, parent), defaultOk, parent);
}

} // namespace

bool showInfoMessage(const QString& title, const QString& text, bool askYesNo, bool defaultYes, QWidget* parent)
{
    return showWith(AlertIcon::Information, title, text, askYesNo, defaultYes, parent);
}

bool showQuestionMessage(const QString& title, const QString& text, bool askYesNo, bool defaultYes, QWidget* parent)
{
    return showWith(AlertIcon::Question, title, text, askYesNo, defaultYes, parent);
}

bool showWarningMessage(const QString& title, const QString& text, bool askYesNo, bool defaultYes, QWidget* parent)
{
    return showWith(AlertIcon::Warning, title, text, askYesNo, defaultYes, parent);
}

bool showCriticalMessage(const QString& title, const QString& text, bool askYesNo, bool defaultYes, QWidget* parent)
{
    return showWith(AlertIcon::Critical, title, text, askYesNo, defaultYes, parent);
}

bool showSuccessMessage(const QString& title, const QString& text, bool askYesNo, bool defaultYes, QWidget* parent)
{
    return showWith(AlertIcon::Success, title, text, askYesNo, defaultYes, parent);
}

bool showPlainMessage(const QString& title, const QString& text, bool askYesNo, bool defaultYes, QWidget* parent)
{
    // The icons are prepared all the same, as for every member of the family.
    iconFor(AlertIcon::Information, parent);
    return showAlertMessage(title, text, QPixmap(), askYesNo, defaultYes, parent);
}

bool askWarningOkOrAction(const QString& title, const QString& text, const QString& actionLabel, bool defaultOk,
                          QWidget* parent)
{
    return askOkOrActionWith(AlertIcon::Warning, title, text, actionLabel, defaultOk, parent);
}

bool askCriticalOkOrAction(const QString& title, const QString& text, const QString& actionLabel, bool defaultOk,
                           QWidget* parent)
{
    return askOkOrActionWith(AlertIcon::Critical, title, text, actionLabel, defaultOk, parent);
}

bool askWarningTwoWay(const QString& title, const QString& text, const QString& firstLabel,
                      const QString& secondLabel, bool defaultFirst, QWidget* parent)
{
    return askAlertTwoWay(title, text, firstLabel, secondLabel, defaultFirst, iconFor(AlertIcon::Warning, parent),
                          parent);
}

int askWarningThreeWay(const QString& title, const QString& text, const QString& firstLabel,
                       const QString& secondLabel, const QString& thirdLabel, int defaultCode, QWidget* parent)
{
    return askThreeWayWith(AlertIcon::Warning, title, text, firstLabel, secondLabel, thirdLabel, defaultCode, parent);
}

int askQuestionThreeWay(const QString& title, const QString& text, const QString& firstLabel,
                        const QString& secondLabel, const QString& thirdLabel, int defaultCode, QWidget* parent)
{
    return askThreeWayWith(AlertIcon::Question, title, text, firstLabel, secondLabel, thirdLabel, defaultCode,
                           parent);
}

int askCriticalThreeWay(const QString& title, const QString& text, const QString& firstLabel,
                        const QString& secondLabel, const QString& thirdLabel, int defaultCode, QWidget* parent)
{
    return askThreeWayWith(AlertIcon::Critical, title, text, firstLabel, secondLabel, thirdLabel, defaultCode,
                           parent);
}
