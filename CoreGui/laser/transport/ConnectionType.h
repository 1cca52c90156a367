#pragma once

#include <QString>

// One entry of the transport registry: the kind's stored name (a device
// record's "Type"), its display name, its icon and its kind number. The
// registry is a fixed table; entries live for the whole program.
struct ConnectionType {
    const char* name;
    const char* displayName; // untranslated, context "Connection"
    const char* icon;        // resource path
    int kind;

    QString storedName() const { return QString::fromLatin1(name); }
    QString translatedDisplayName() const;
    QString iconPath() const { return QString::fromLatin1(icon); }
};

// The first registry entry of the kind; null for a kind without one (7, 9, 10
// and anything out of range).
const ConnectionType* findConnectionType(int kind);
