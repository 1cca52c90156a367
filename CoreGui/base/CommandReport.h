#pragma once

#include <QString>

#include <functional>

// Progress lines of editing commands ("Docking 3 objects", "3 shapes
// docked"): the program installs a handler that shows them in the window's
// console and status line; tests install a recorder. Without a handler they
// go to the info log. GUI thread only.
enum class CommandReportLevel : int { Information = 0 };
using CommandReportHandler = std::function<void(CommandReportLevel level, const QString& text)>;
void setCommandReportHandler(CommandReportHandler handler);
void reportCommandMessage(const QString& text, CommandReportLevel level = CommandReportLevel::Information);
