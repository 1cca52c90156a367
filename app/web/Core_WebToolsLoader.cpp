#include "web/Core_WebToolsLoader.h"

#include "base/Core_Downloader.h"
#include "base/FileContents.h"
#include "base/VersionNumber.h"
#include "web/Base64Icon.h"
#include "web/WebToolNotice.h"
#include "web/WebToolWindow.h"

#include <QAction>
#include <QDebug>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QRegularExpression>
#include <QWidget>

namespace {

constexpr qint64 maxListBytes = 8 * 1024 * 1024;

Core_WebToolsLoader*& installedLoader()
{
    static Core_WebToolsLoader* loader = nullptr;
    return loader;
}

bool isHostName(const QString& text)
{
    static const QRegularExpression hostName(QStringLiteral(
        "^(?=.{1,253}$)[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?(?:\\.[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?)*$"));
    return hostName.match(text).hasMatch();
}

QStringList stringList(const QJsonValue& value)
{
    QStringList texts;
    for (const QJsonValue& item : value.toArray())
        texts.append(item.toString());
    return texts;
}

// The tool of one list member, or why it is left out.
QString readTool(const QString& name, const QJsonObject& object, WebToolInfo& tool)
{
    tool.name = name;
    tool.url = QUrl(object.value("URL").toString(), QUrl::TolerantMode);
    if (name.isEmpty() || object.value("URL").toString().isEmpty())
        return QStringLiteral("no name or address");
    // The window shows outside pages with the program's trust: https only.
    if (!tool.url.isValid() || tool.url.scheme() != QLatin1String("https") || tool.url.host().isEmpty())
        return QStringLiteral("address is not https");
    tool.allowedDomains = stringList(object.value("AllowedDomains"));
    for (const QString& domain : tool.allowedDomains) {
        if (!isHostName(domain))
            return QStringLiteral("allowed domain is not a host name");
    }
    tool.userAgentSuffix = object.value("UserAgentSuffix").toString();
    tool.iconText = object.value("Icon").toString();
    tool.allowAll = object.value("AllowAll").toBool(false);
    tool.category = object.value("Category").toString();
    return {};
}

} // namespace

Core_WebToolsLoader::Core_WebToolsLoader(const QString& listUrl, const QString& settingsFolder, bool readDebugList)
    : m_listUrl(listUrl), m_settingsFolder(settingsFolder), m_readDebugList(readDebugList),
      m_downloader(new Core_Downloader)
{
}

Core_WebToolsLoader::~Core_WebToolsLoader()
{
    if (installedLoader() == this)
        installedLoader() = nullptr;
    clearRegistry();
    delete m_downloader;
}

QString Core_WebToolsLoader::listUrlFor(const QString& releaseBase, const QString& product,
                                        const VersionNumber& version, qint64 nowMs)
{
    return releaseBase
           + QStringLiteral("/WebTools_private/%1/v%2.%3.json?timestamp=%4")
                 .arg(product)
                 .arg(version.major)
                 .arg(version.minor)
                 .arg(nowMs);
}

void Core_WebToolsLoader::setMenu(QMenu* menu)
{
    m_menu = menu;
}

void Core_WebToolsLoader::setWindowFactory(WindowFactory factory, QWidget* parent)
{
    if (m_windowParent)
        disconnect(m_windowParent, &QObject::destroyed, this, nullptr);
    m_windowFactory = std::move(factory);
    m_windowParent = parent;
    // The factory belongs to its parent (the main window): it goes with it.
    if (parent)
        connect(parent, &QObject::destroyed, this, [this] { setWindowFactory({}, nullptr); });
    for (auto& [name, item] : m_registry)
        item->action->setEnabled(bool(m_windowFactory));
}

void Core_WebToolsLoader::setupWebTools()
{
    if (m_menu)
        m_menu->menuAction()->setVisible(false);
    reload();
    if (m_menu)
        m_menu->menuAction()->setVisible(!m_registry.empty());
}

void Core_WebToolsLoader::clearRegistry()
{
    for (auto& [name, item] : m_registry) {
        if (item->windowWidget)
            delete item->windowWidget.data();
    }
    m_registry.clear(); // the actions leave the menus as they are deleted
    for (QMenu* submenu : m_submenus)
        delete submenu;
    m_submenus.clear();
}

void Core_WebToolsLoader::reload()
{
    clearRegistry();
    if (m_menu)
        m_menu->clear();
    parse(m_settingsFolder + QStringLiteral("/webtools.json"));
    const QString debugList = m_settingsFolder + QStringLiteral("/debug_webtools.json");
    if (m_readDebugList && QFileInfo::exists(debugList))
        parse(debugList);
}

void Core_WebToolsLoader::parse(const QString& path)
{
    const QByteArray content = readFileContents(path, maxListBytes).value_or(QByteArray());
    if (content.isEmpty())
        return;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(content, &error);
    if (error.error != QJsonParseError::NoError) {
        qWarning().noquote() << "WebTools file parse error:" << path << error.errorString() << error.offset;
        return;
    }
    const QJsonObject list = document.object();
    for (auto it = list.constBegin(); it != list.constEnd(); ++it) {
        if (!it.value().isObject())
            continue;
        WebToolInfo tool;
        const QString refused = readTool(it.key(), it.value().toObject(), tool);
        if (refused.isEmpty())
            addTool(tool);
        else
            qInfo().noquote() << "WebTools: left out" << it.key() << "-" << refused;
    }
}

QMenu* Core_WebToolsLoader::categoryMenu(const QString& category)
{
    for (QMenu* submenu : m_submenus) {
        if (submenu->title() == category)
            return submenu;
    }
    QMenu* submenu = new QMenu(category);
    m_menu->addMenu(submenu);
    m_submenus.push_back(submenu);
    return submenu;
}

void Core_WebToolsLoader::addTool(const WebToolInfo& info)
{
    if (m_registry.count(info.name))
        return;
    auto item = std::make_unique<Entry>();
    item->info = info;
    item->action = std::make_unique<QAction>(info.name);
    const QIcon icon = iconFromBase64Png(info.iconText);
    if (!icon.isNull())
        item->action->setIcon(icon);
    // Without a window to open it in, a tool is listed but cannot be chosen.
    item->action->setEnabled(bool(m_windowFactory));
    const QString name = info.name;
    connect(item->action.get(), &QAction::triggered, this, [this, name] { openWebTool(name); });
    if (m_menu) {
        if (info.category.isEmpty())
            m_menu->addAction(item->action.get());
        else
            categoryMenu(info.category)->addAction(item->action.get());
    }
    m_registry.emplace(name, std::move(item));
}

void Core_WebToolsLoader::download()
{
    connect(m_downloader, &Core_Downloader::complete, this, &Core_WebToolsLoader::download_complete,
            Qt::UniqueConnection);
    m_downloader->start(m_listUrl);
}

void Core_WebToolsLoader::download_complete()
{
    if (!m_downloader->success())
        qWarning().noquote() << "WebTools download error: " + m_downloader->error();
    else if (m_downloader->isJsonObject())
        replaceFileContents(m_settingsFolder + QStringLiteral("/webtools.json"), m_downloader->data());
    else
        qWarning().noquote() << "WebTools download is not a list; the previous one stays";
    setupWebTools();
}

QStringList Core_WebToolsLoader::toolNames() const
{
    QStringList names;
    for (const auto& [name, item] : m_registry)
        names.append(name);
    return names;
}

Core_WebToolsLoader::Entry* Core_WebToolsLoader::entry(const QString& name) const
{
    const auto it = m_registry.find(name);
    return it == m_registry.end() ? nullptr : it->second.get();
}

const WebToolInfo* Core_WebToolsLoader::tool(const QString& name) const
{
    const Entry* item = entry(name);
    return item ? &item->info : nullptr;
}

QAction* Core_WebToolsLoader::toolAction(const QString& name) const
{
    const Entry* item = entry(name);
    return item ? item->action.get() : nullptr;
}

WebToolWindow* Core_WebToolsLoader::toolWindow(const QString& name) const
{
    const Entry* item = entry(name);
    return item && item->windowWidget ? item->window : nullptr;
}

void Core_WebToolsLoader::openWebTool(const QString& name)
{
    Entry* item = entry(name);
    if (!item || !m_windowFactory)
        return;
    if (!item->windowWidget) {
        WebToolInfo made = item->info;
        if (made.allowAll)
            made.allowedDomains.clear();
        item->window = m_windowFactory(made, m_windowParent);
        if (!item->window)
            return;
        item->windowWidget = item->window->widget();
        const QIcon icon = iconFromBase64Png(made.iconText);
        if (!icon.isNull())
            item->windowWidget->setWindowIcon(icon);
    }
    const QByteArray digest = webToolNoticeDigest();
    if (item->window->disclosureHash() != digest && !askWebToolNotice())
        return;
    // A download may have rebuilt the registry while the notice was open.
    item = entry(name);
    if (!item || !item->windowWidget)
        return;
    item->window->setDisclosureHash(digest);
    item->window->activate();
}

void Core_WebToolsLoader::install(Core_WebToolsLoader* loader)
{
    installedLoader() = loader;
}

void Core_WebToolsLoader::fillInstalledMenu(QMenu* menu)
{
    Core_WebToolsLoader* loader = installed();
    if (!loader) {
        menu->menuAction()->setVisible(false);
        return;
    }
    loader->setMenu(menu);
    loader->setupWebTools();
}

Core_WebToolsLoader* Core_WebToolsLoader::installed()
{
    return installedLoader();
}

void openWebTool(const QString& name)
{
    if (Core_WebToolsLoader* loader = installedLoader())
        loader->openWebTool(name);
}
