#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QTimer>

// Answers every message box that opens while it lives, as a user would:
// each box is recorded as "title | text" and answered by the next of the
// queued button labels ("Yes", "No"), or by its OK button once they run out.
class CameraMessageBoxes
{
public:
    explicit CameraMessageBoxes(QStringList answers = {}) : answers(std::move(answers))
    {
        QObject::connect(&poll, &QTimer::timeout, [this] { answerOpenBox(); });
        poll.start(10);
    }

    QStringList shown;

private:
    void answerOpenBox()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || box == answered)
            return;
        answered = box;
        shown.append(box->windowTitle() + QStringLiteral(" | ") + box->text());
        const QString label = answers.isEmpty() ? QStringLiteral("OK") : answers.takeFirst();
        QPointer<QMessageBox> target(box);
        QTimer::singleShot(0, box, [target, label] {
            if (!target)
                return;
            for (QAbstractButton* button : target->buttons()) {
                if (button->text().remove(QLatin1Char('&')) == label) {
                    button->click();
                    return;
                }
            }
            target->reject();
        });
    }

    QStringList answers;
    QPointer<QMessageBox> answered;
    QTimer poll;
};
