#pragma once

#include <QString>

#include <memory>

class Connection;

// Makes a new transport; the flag picks the streaming (asynchronous) serial
// transport over the synchronous one and is ignored by the other kinds.
using ConnectionFactory = std::unique_ptr<Connection> (*)(bool streaming);

// One entry of the transport registry: the kind's stored name (a device
// record's "Type"), its display name, its icon, its kind number and its
// factory. Entries live for the whole program.
struct ConnectionType {
    const char* name;
    const char* displayName; // untranslated, context "Connection"
    const char* icon;        // resource path
    int kind;
    ConnectionFactory factory;

    QString storedName() const { return QString::fromLatin1(name); }
    QString translatedDisplayName() const;
    QString iconPath() const { return QString::fromLatin1(icon); }
};

// Makes sure the registry is in place; harmless to call again. The registry
// is one fixed table, so the functions below work before the call too.
void registerConnectionTypes();

// The first registry entry of the kind; null for a kind without one (7, 9, 10
// and anything out of range).
const ConnectionType* findConnectionType(int kind);

// A new transport of the kind, owned by the caller; null for a kind without an
// entry. `streaming` (the device record's G-code streaming flag) gives kind 0
// the asynchronous serial transport, else the synchronous one.
std::unique_ptr<Connection> createConnection(int kind, bool streaming);
