#include "web/WebTool.h"

#include "prefs/Preferences.h"
#include "web/WebAddress.h"
#include "widgets/FileDialog.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {

const QString hashKey = QStringLiteral("DisclosureHash");

} // namespace

WebTool::WebTool(const WebToolInfo& tool, QStringList importFilters, Preferences* prefs, QWidget* parent)
    : QDialog(parent), m_home(tool.url), m_importFilters(std::move(importFilters)),
      m_settingsKey(QStringLiteral("WebTool_") + QString(tool.name).remove(QLatin1Char(' '))), m_prefs(prefs),
      m_urlDisplay(new QLineEdit(this))
{
    setObjectName(QStringLiteral("WebTool"));
    setWindowTitle(tool.name);
    setModal(false);

    m_urlDisplay->setObjectName(QStringLiteral("urlDisplay"));
    m_urlDisplay->setReadOnly(true);
    m_urlDisplay->setPlaceholderText(tr("URL"));
    m_urlDisplay->setText(m_home.toString());
    m_urlDisplay->setMinimumWidth(320);

    auto* copyUrl = new QPushButton(this);
    copyUrl->setObjectName(QStringLiteral("btnCopyUrl"));
    copyUrl->setIcon(QIcon(QStringLiteral(":/res/icons/copy-128.png")));
    copyUrl->setMaximumSize(32, 32);
    copyUrl->setToolTip(tr("Copy URL to clipboard"));
    connect(copyUrl, &QPushButton::clicked, this, &WebTool::onCopyUrlClicked);

    auto* openInBrowser = new QPushButton(tr("Open in Browser"), this);
    openInBrowser->setObjectName(QStringLiteral("btnOpenInBrowser"));
    connect(openInBrowser, &QPushButton::clicked, this, &WebTool::onOpenInBrowserClicked);

    auto* importDownload = new QPushButton(tr("Import Downloaded File..."), this);
    importDownload->setObjectName(QStringLiteral("btnImportDownload"));
    importDownload->setAutoDefault(false);
    connect(importDownload, &QPushButton::clicked, this, &WebTool::onImportClicked);

    auto* addressRow = new QHBoxLayout;
    addressRow->setSpacing(4);
    addressRow->addWidget(m_urlDisplay, 1);
    addressRow->addWidget(copyUrl);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addWidget(openInBrowser);
    buttonRow->addStretch(1);
    buttonRow->addWidget(importDownload);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(addressRow);
    layout->addLayout(buttonRow);

    auto* clear = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Delete), this);
    connect(clear, &QShortcut::activated, this, &WebTool::clearSessionAndClose);

    loadSettings();
}

void WebTool::setDisclosureHash(const QByteArray& hash)
{
    m_noticeHash = hash;
    saveSettings();
}

void WebTool::activate()
{
    openWebAddress(m_home.toString());
    show();
    raise();
    activateWindow();
}

void WebTool::setDownloadHandler(DownloadHandler handler)
{
    m_downloadHandler = std::move(handler);
}

void WebTool::loadSettings()
{
    const Preferences* prefs = m_prefs;
    if (!prefs || !prefs->Misc.value(m_settingsKey).isObject())
        return;
    const QJsonObject settings = prefs->Misc.value(m_settingsKey).toObject();
    if (settings.value(hashKey).isString())
        m_noticeHash = settings.value(hashKey).toString().toLatin1();
    const QRect placed(settings.value("WinX").toInt(), settings.value("WinY").toInt(), settings.value("WinW").toInt(),
                       settings.value("WinH").toInt());
    // Placed explicitly: the dialog is not centred over its parent when shown.
    if (placed.width() > 0 && placed.height() > 0)
        setGeometry(placed);
}

void WebTool::saveSettings() const
{
    Preferences* prefs = m_prefs;
    if (!prefs)
        return;
    const QRect placed = geometry();
    prefs->Misc.insert(m_settingsKey, QJsonObject{{hashKey, QString::fromLatin1(m_noticeHash)},
                                                  {"WinX", placed.x()},
                                                  {"WinY", placed.y()},
                                                  {"WinW", placed.width()},
                                                  {"WinH", placed.height()}});
}

// The window's close button, Esc and a finished import all end here.
void WebTool::reject()
{
    saveSettings();
    emit hidden();
    QDialog::reject();
}

void WebTool::onCopyUrlClicked()
{
    QGuiApplication::clipboard()->setText(m_home.toString());
}

void WebTool::onOpenInBrowserClicked()
{
    openWebAddress(m_home.toString());
}

void WebTool::onImportClicked()
{
    int filterIndex = 0;
    const QStringList chosen =
        showFileDialog(this, tr("Import Downloaded File"), m_importFilters, filterIndex,
                       QStandardPaths::writableLocation(QStandardPaths::DownloadLocation), OpenOneFile, {}, {});
    if (chosen.isEmpty() || !m_downloadHandler)
        return;
    // The file stays where the user saved it.
    if (m_downloadHandler(chosen.first()))
        reject();
}

void WebTool::clearSessionAndClose()
{
    if (Preferences* prefs = m_prefs)
        prefs->Misc.remove(m_settingsKey);
    emit hidden();
    // Not reject(): that would write the settings again.
    QDialog::done(QDialog::Rejected);
    deleteLater();
}
