#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>

// A session bus of its own with the desktop's accessibility service on it, so
// that a test can find a real program's widgets on screen as assistive tools
// do: by role ("push button", "table cell") and accessible name, with their
// screen rectangles, to click them where they are. Stopped on destruction.
class AccessibilityBus
{
public:
    // One object of a program's accessible tree.
    struct Node {
        QString service;
        QString path;
    };

    // `base`: the environment the bus's services run in (home, runtime folder, display).
    explicit AccessibilityBus(const QProcessEnvironment& base);
    ~AccessibilityBus();
    AccessibilityBus(const AccessibilityBus&) = delete;
    AccessibilityBus& operator=(const AccessibilityBus&) = delete;

    // Empty when the bus did not start.
    const QString& address() const { return sessionAddress; }
    // `base` for a program whose widgets this bus shows.
    QProcessEnvironment environmentFor(QProcessEnvironment base) const;

    // The first showing object with this role and name (any name when empty) under
    // a showing top-level window whose name starts with `window`, searched depth first.
    std::optional<Node> find(const QString& window, const QString& role, const QString& name = QString());
    std::optional<Node> findUnder(const Node& from, const QString& role, const QString& name = QString());
    // The object's rectangle on the screen.
    QRect extents(const Node& node);
    // The names of every showing object with this role under the showing top-level windows whose
    // names start with `window` (the texts of its labels, for one), in depth-first order.
    QStringList names(const QString& window, const QString& role);

private:
    bool connectToAccessibility();
    QString connectionName(const QString& which) const;
    QList<Node> children(const Node& node);
    void collectNames(const Node& from, const QString& wantedRole, QStringList& out);
    QString name(const Node& node);
    QString role(const Node& node);
    bool showing(const Node& node);

    QProcess daemon;
    QString sessionAddress;
    std::optional<QDBusConnection> accessibility;
};
