#include "base/Core_Docs.h"

#include <QDebug>

namespace {
std::function<void(const QString&)>& opener()
{
    static std::function<void(const QString&)> installed;
    return installed;
}
} // namespace

void Core_Docs::openDocs(const QString& key)
{
    if (opener())
        opener()(key);
    else
        qDebug().noquote() << "No documentation viewer for" << key;
}

void Core_Docs::setDocsOpener(std::function<void(const QString&)> viewer)
{
    opener() = std::move(viewer);
}
