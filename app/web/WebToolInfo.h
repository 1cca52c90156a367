#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

// One outside web application of the web tools menu, as the list names it.
struct WebToolInfo {
    QString name;             // also the menu text
    QUrl url;                 // start address (https)
    QStringList allowedDomains; // host names the tool window may visit
    QString userAgentSuffix;  // appended, after a blank, to the browser's user agent
    QString iconText;         // Base64 text of PNG data; may be empty
    bool allowAll = false;    // the tool may visit any domain
    QString category;         // submenu title; empty: directly in the menu
};
