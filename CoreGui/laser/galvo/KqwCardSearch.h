#pragma once

#include <QString>

#include <cstdint>

// Where the Kqw driver looks for its card through the kit's library: among the
// cards on USB, or, for a device whose record names the card's network address,
// at that address. A network card is asked there directly (a broadcast does not
// cross routers and would ask every card of the network) from the local address
// that reaches it, then bound to this host by the library.
class KqwCardSearch
{
public:
    // Searches USB when the address is empty.
    explicit KqwCardSearch(QString networkAddress = {});

    bool overNetwork() const { return !address.isEmpty(); }
    // The cards of this kind the library has registered.
    int32_t count() const;
    // Searches again; the number of cards found. A network address that is no
    // IPv4 address, or has no route from this machine, finds none.
    int32_t search() const;
    // The two calls as the debug log spells them.
    QString countCall() const;
    QString searchCall() const;
    // Registers the found card of this index under the same number.
    void assign(int32_t index) const;

private:
    QString address;
};
