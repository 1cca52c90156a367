#include "AccessibilityBus.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>

namespace {
const QString kAccessible = QStringLiteral("org.a11y.atspi.Accessible");
const QString kRegistry = QStringLiteral("org.a11y.atspi.Registry");
const QString kRootPath = QStringLiteral("/org/a11y/atspi/accessible/root");
constexpr int kReplyTimeoutMs = 5000;
constexpr quint32 kShowingState = 1u << 25; // ATSPI_STATE_SHOWING in the first word
constexpr quint32 kScreenCoordinates = 0;

QDBusMessage call(QDBusConnection& bus, const AccessibilityBus::Node& node, const QString& interface,
                  const QString& method, const QVariantList& arguments = {})
{
    QDBusMessage message = QDBusMessage::createMethodCall(node.service, node.path, interface, method);
    message.setArguments(arguments);
    return bus.call(message, QDBus::Block, kReplyTimeoutMs);
}
} // namespace

AccessibilityBus::AccessibilityBus(const QProcessEnvironment& base)
{
    daemon.setProcessEnvironment(base);
    daemon.start(QStringLiteral("dbus-daemon"), {"--session", "--nofork", "--print-address=1"});
    if (!daemon.waitForStarted())
        return;
    QByteArray line;
    while (!line.contains('\n') && daemon.waitForReadyRead(10000))
        line += daemon.readAllStandardOutput();
    sessionAddress = QString::fromLatin1(line.trimmed());
}

AccessibilityBus::~AccessibilityBus()
{
    // Named connections outlive their object: a later bus of the same name would reach this one.
    accessibility.reset();
    QDBusConnection::disconnectFromBus(connectionName(QStringLiteral("a11y")));
    QDBusConnection::disconnectFromBus(connectionName(QStringLiteral("session")));
    // The accessibility service ends with the bus it was started on.
    daemon.terminate();
    if (!daemon.waitForFinished(5000)) {
        daemon.kill();
        daemon.waitForFinished();
    }
}

QProcessEnvironment AccessibilityBus::environmentFor(QProcessEnvironment base) const
{
    base.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), sessionAddress);
    base.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    return base;
}

// The process's connections to this bus and its accessibility bus, named after the bus.
QString AccessibilityBus::connectionName(const QString& which) const
{
    return QStringLiteral("road-%1-%2").arg(which, sessionAddress);
}

bool AccessibilityBus::connectToAccessibility()
{
    if (accessibility)
        return true;
    if (sessionAddress.isEmpty())
        return false;
    QDBusConnection session = QDBusConnection::connectToBus(sessionAddress, connectionName(QStringLiteral("session")));
    const QDBusMessage reply = call(session, {QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus")},
                                    QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return false;
    QDBusConnection bus =
        QDBusConnection::connectToBus(reply.arguments().constFirst().toString(), connectionName(QStringLiteral("a11y")));
    if (!bus.isConnected())
        return false;
    accessibility = bus;
    return true;
}

QList<AccessibilityBus::Node> AccessibilityBus::children(const Node& node)
{
    QList<Node> found;
    const QDBusMessage reply = call(*accessibility, node, kAccessible, QStringLiteral("GetChildren"));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return found;
    const QDBusArgument list = reply.arguments().constFirst().value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
        Node child;
        QDBusObjectPath path;
        list.beginStructure();
        list >> child.service >> path;
        list.endStructure();
        child.path = path.path();
        found.append(child);
    }
    list.endArray();
    return found;
}

QString AccessibilityBus::name(const Node& node)
{
    const QDBusMessage reply = call(*accessibility, node, QStringLiteral("org.freedesktop.DBus.Properties"),
                                    QStringLiteral("Get"), {kAccessible, QStringLiteral("Name")});
    if (reply.arguments().isEmpty())
        return {};
    return reply.arguments().constFirst().value<QDBusVariant>().variant().toString();
}

QString AccessibilityBus::role(const Node& node)
{
    const QDBusMessage reply = call(*accessibility, node, kAccessible, QStringLiteral("GetRoleName"));
    return reply.arguments().isEmpty() ? QString() : reply.arguments().constFirst().toString();
}

bool AccessibilityBus::showing(const Node& node)
{
    const QDBusMessage reply = call(*accessibility, node, kAccessible, QStringLiteral("GetState"));
    if (reply.arguments().isEmpty())
        return false;
    const QDBusArgument words = reply.arguments().constFirst().value<QDBusArgument>();
    QList<quint32> states;
    words >> states;
    return !states.isEmpty() && (states.constFirst() & kShowingState);
}

QRect AccessibilityBus::extents(const Node& node)
{
    const QDBusMessage reply = call(*accessibility, node, QStringLiteral("org.a11y.atspi.Component"),
                                    QStringLiteral("GetExtents"), {QVariant::fromValue(kScreenCoordinates)});
    if (reply.arguments().isEmpty())
        return {};
    const QDBusArgument box = reply.arguments().constFirst().value<QDBusArgument>();
    int x = 0, y = 0, width = 0, height = 0;
    box.beginStructure();
    box >> x >> y >> width >> height;
    box.endStructure();
    return {x, y, width, height};
}

std::optional<AccessibilityBus::Node> AccessibilityBus::findUnder(const Node& from, const QString& wantedRole,
                                                                  const QString& wantedName)
{
    for (const Node& child : children(from)) {
        const QString childRole = role(child);
        if (childRole == u"menu bar" || !showing(child))
            continue;
        if (childRole == wantedRole && (wantedName.isEmpty() || name(child) == wantedName))
            return child;
        if (std::optional<Node> below = findUnder(child, wantedRole, wantedName))
            return below;
    }
    return std::nullopt;
}

std::optional<AccessibilityBus::Node> AccessibilityBus::find(const QString& window, const QString& wantedRole,
                                                             const QString& wantedName)
{
    if (!connectToAccessibility())
        return std::nullopt;
    for (const Node& application : children({kRegistry, kRootPath}))
        for (const Node& top : children(application))
            if (showing(top) && name(top).startsWith(window))
                if (std::optional<Node> found = findUnder(top, wantedRole, wantedName))
                    return found;
    return std::nullopt;
}

void AccessibilityBus::collectNames(const Node& from, const QString& wantedRole, QStringList& out)
{
    for (const Node& child : children(from)) {
        const QString childRole = role(child);
        if (childRole == u"menu bar" || !showing(child))
            continue;
        if (childRole == wantedRole)
            out.append(name(child));
        collectNames(child, wantedRole, out);
    }
}

QStringList AccessibilityBus::names(const QString& window, const QString& wantedRole)
{
    QStringList found;
    if (!connectToAccessibility())
        return found;
    for (const Node& application : children({kRegistry, kRootPath}))
        for (const Node& top : children(application))
            if (showing(top) && name(top).startsWith(window))
                collectNames(top, wantedRole, found);
    return found;
}
