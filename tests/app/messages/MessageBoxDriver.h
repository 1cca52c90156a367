#pragma once

#include <QList>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>

// Answers the message boxes that open while it lives, one action per box in
// order, from inside each box's own event loop (as a user would), and notes
// what each box showed. Boxes beyond the actions are left open, so a test
// that opens one too many hangs visibly instead of passing.
class MessageBoxDriver
{
public:
    using Action = std::function<void(QMessageBox& box)>;

    struct SeenBox {
        QString title;
        QString text;
        Qt::TextFormat format = Qt::AutoText;
        QPixmap icon;
        QWidget* parent = nullptr;
        QStringList buttons;
        int width = 0;
    };

    explicit MessageBoxDriver(QList<Action> actions);
    ~MessageBoxDriver();
    MessageBoxDriver(const MessageBoxDriver&) = delete;
    MessageBoxDriver& operator=(const MessageBoxDriver&) = delete;

    const QList<SeenBox>& seen() const { return boxes; }

    // Common actions.
    static Action key(Qt::Key key);
    static Action clickButton(const QString& label);
    static Action close();

private:
    void poll();

    QList<Action> pending;
    QList<SeenBox> boxes;
    QPointer<QMessageBox> current;
    QTimer timer;
};
