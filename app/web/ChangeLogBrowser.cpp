#include "web/ChangeLogBrowser.h"

#include "web/WebAddress.h"

#include <QImage>
#include <QTextDocument>

ChangeLogBrowser::ChangeLogBrowser(QWidget* parent) : QTextBrowser(parent)
{
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, [](const QUrl& url) { openWebAddress(url.toString()); });
}

// An empty but not null answer: for a null one the document reads a local
// file of that name itself.
QVariant ChangeLogBrowser::loadResource(int type, const QUrl&)
{
    if (type == QTextDocument::ImageResource)
        return QImage();
    return QByteArray();
}
