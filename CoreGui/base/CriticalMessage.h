#pragma once

#include <QString>

#include <functional>

// How core code shows a critical message box: the program installs a handler
// that shows one (tests install a recorder). Without a handler the message
// goes to the warning log. GUI thread only.
using CriticalMessageHandler = std::function<void(const QString& title, const QString& text)>;
void setCriticalMessageHandler(CriticalMessageHandler handler);
void showCriticalMessage(const QString& title, const QString& text);
