#include "bundles/VendorRows.h"

#include "web/WebAddress.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFrame>
#include <QJsonObject>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QUrl>

namespace {

QLabel* addTitledRow(QGridLayout* grid, int maximumWidth, const QString& title, QLabel* value)
{
    // An empty grid counts one row already.
    const int row = grid->count() == 0 ? 0 : grid->rowCount();
    auto* caption = new QLabel(QStringLiteral("<b>%1:</b>").arg(title.toHtmlEscaped()));
    caption->setTextFormat(Qt::RichText);
    caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    value->setMaximumWidth(maximumWidth);
    grid->addWidget(caption, row, 0);
    grid->addWidget(value, row, 1);
    return value;
}

QLabel* plainLabel(const QString& text, bool wrap)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(wrap);
    return label;
}

// A rich-text link whose activation the caller decides: the label never
// hands a link to the desktop itself.
QLabel* linkLabel(const QUrl& url, const QString& shown)
{
    auto* label = new QLabel(QStringLiteral("<a href=\"%1\">%2</a>")
                                 .arg(QString::fromLatin1(url.toEncoded()).toHtmlEscaped(), shown.toHtmlEscaped()));
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(false);
    label->setOpenExternalLinks(false);
    label->setTextInteractionFlags(Qt::TextBrowserInteraction);
    return label;
}

} // namespace

QLabel* addVendorTextRow(QGridLayout* grid, int maximumWidth, const QString& title, const QString& value,
                         const QString& fallback)
{
    return addTitledRow(grid, maximumWidth, title, plainLabel(value.isEmpty() ? fallback : value, true));
}

QLabel* addVendorLinkRow(QGridLayout* grid, int maximumWidth, const QString& title, const QString& address,
                         const QString& fallback)
{
    if (address.isEmpty()) {
        if (fallback.isEmpty())
            return nullptr;
        return addTitledRow(grid, maximumWidth, title, plainLabel(fallback, false));
    }
    QUrl url(address, QUrl::TolerantMode);
    if (url.scheme().isEmpty())
        url = QUrl(QStringLiteral("https://") + address, QUrl::TolerantMode);
    QString shown = url.toDisplayString(QUrl::RemoveScheme);
    if (shown.startsWith(QLatin1String("//")))
        shown.remove(0, 2);
    QLabel* label = linkLabel(url, shown);
    QObject::connect(label, &QLabel::linkActivated, label, [](const QString& link) { openWebAddress(link); });
    return addTitledRow(grid, maximumWidth, title, label);
}

QLabel* addVendorMailRow(QGridLayout* grid, int maximumWidth, const QString& title, const QString& address,
                         const QString& fallback)
{
    const QString trimmed = address.trimmed();
    if (!isMailAddress(trimmed))
        return addTitledRow(grid, maximumWidth, title, plainLabel(trimmed.isEmpty() ? fallback : trimmed, false));
    QLabel* label = linkLabel(QUrl(QStringLiteral("mailto:") + trimmed), trimmed);
    QObject::connect(label, &QLabel::linkActivated, label,
                     [trimmed](const QString&) { QDesktopServices::openUrl(QUrl(QStringLiteral("mailto:") + trimmed)); });
    return addTitledRow(grid, maximumWidth, title, label);
}

QFrame* vendorRowsFrame(const QJsonObject& info, const VendorRowFallbacks& fallbacks, int maximumWidth)
{
    auto* frame = new QFrame;
    frame->setObjectName(QStringLiteral("fVendorRows"));
    frame->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    auto* grid = new QGridLayout(frame);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(6);
    const auto text = [&info](const char* key) { return info.value(QLatin1String(key)).toString(); };
    const auto tr = [](const char* title) { return QCoreApplication::translate("VendorRows", title); };
    addVendorTextRow(grid, maximumWidth, tr("Vendor"), text("vendor_name"), fallbacks.name);
    addVendorTextRow(grid, maximumWidth, tr("About"), text("vendor_about"), fallbacks.about);
    addVendorLinkRow(grid, maximumWidth, tr("WebSite"), text("vendor_url"), fallbacks.website);
    addVendorLinkRow(grid, maximumWidth, tr("Support Page"), text("support_url"), fallbacks.support);
    if (!text("support_email").trimmed().isEmpty() || !fallbacks.email.isEmpty())
        addVendorMailRow(grid, maximumWidth, tr("Support EMail"), text("support_email"), fallbacks.email);
    addVendorLinkRow(grid, maximumWidth, tr("Community Page"), text("community_url"), fallbacks.community);
    return frame;
}

QWidget* hCenteredWidget(QWidget* parent, QWidget* content)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch(1);
    layout->addWidget(content, 0);
    layout->addStretch(1);
    return row;
}
