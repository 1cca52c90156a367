#pragma once

#include <QString>

#include <functional>

// Opens the documentation page of a key ("Optimization"). The program installs
// the viewer; without one the request is only logged.
namespace Core_Docs {
void openDocs(const QString& key);
void setDocsOpener(std::function<void(const QString&)> opener);
} // namespace Core_Docs
