#include "theme/PublishIconTheme.h"

#include "iconthemer/IconTheme.h"

#include <QCoreApplication>
#include <QVariant>

void publishIconTheme(const IconTheme& iconTheme)
{
    registerIconThemeMetaType();
    const quint64 hash = iconTheme.hash();
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    app->setProperty(iconThemeProperty, QVariant::fromValue(iconTheme));
    app->setProperty(iconThemeHashProperty, QVariant::fromValue(hash));
}
