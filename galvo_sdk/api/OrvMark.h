#pragma once

#include "CardMarker.h"
#include "LibraryShared.h"
#include "transfer/DevPar.h"
#include "utils/debug/SdkError.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace orv {

// The card registry of a started library: the registered cards with their marker records, the
// devices of the last USB and network searches, and the last list position that the mark and
// jump appends of all cards share. Used from the host's thread only (OrvMarkDiscovery.cpp holds
// the searches and the network cards).
class OrvMark {
public:
    OrvMark();
    virtual ~OrvMark();
    OrvMark(const OrvMark&) = delete;
    OrvMark& operator=(const OrvMark&) = delete;

    // Starts logging and registers the USB cards found under 0, 1, 2 ...
    SdkError start(bool debugLogging, DebugCallback callback, void* userData);
    // Ends every worker and releases every driver.
    void stop();

    bool known(uint32_t card) const { return m_cards.count(card) != 0; }
    std::shared_ptr<CardMarker> marker(uint32_t card) const;
    // The card's marker: 0x220000 for an unknown card, noMarker without a marker record.
    template <typename Body>
    SdkError onMarker(uint32_t card, SdkError noMarker, Body body) const
    {
        if (!known(card))
            return SdkError::OutOfRange;
        const std::shared_ptr<CardMarker> held = marker(card);
        return held ? body(*held) : noMarker;
    }
    // As onMarker, the marker also needing its driver (0x230000 without either).
    template <typename Body>
    SdkError onDriver(uint32_t card, Body body) const
    {
        return onMarker(card, SdkError::NotInitialised, [&](CardMarker& m) {
            return m.hasDriver() ? body(m) : SdkError::NotInitialised;
        });
    }

    // Appends to the card's open list (0x230004 without a marker record or an open list); with
    // the card check, an unknown card gives 0x220000 first.
    SdkError append(uint32_t card, const ListEntry& entry, int32_t units, bool checkCard = true) const
    {
        if (checkCard && !known(card))
            return SdkError::OutOfRange;
        const std::shared_ptr<CardMarker> held = marker(card);
        return held ? held->append(entry, units) : SdkError::NotOpen;
    }

    SdkError registerCard(uint32_t card, const DevPar& dev, const char* logFormat);
    SdkError acquireCard(uint32_t card);
    SdkError releaseCard(uint32_t card);
    SdkError selectCard(uint32_t card);
    SdkError serialNumber(uint32_t card, char* buffer, int64_t length) const;

    // Searches and card management (OrvMarkDiscovery.cpp).
    int countCards(int commType) const;
    int searchCards();
    SdkError assignCard(uint32_t index, uint32_t card);
    SdkError assignCardAndroid(int32_t handle, uint32_t card);
    SdkError removeCard(uint32_t card);
    int ethSearchCards(uint32_t hostIp, uint32_t targetIp);
    int ethSearchCardsRange(uint32_t first, uint32_t last);
    uint32_t ethGetIp(uint32_t card) const;
    uint32_t ethGetIpSearch(uint32_t index) const;
    SdkError ethSetStaticIp(uint32_t card, uint32_t ip, uint32_t mask, uint32_t gateway);
    SdkError ethGetStaticIp(uint32_t card, int32_t* ip, int32_t* mask, int32_t* gateway) const;
    SdkError ethAssignCardIp(uint32_t ip, uint32_t card);
    SdkError ethAssignCard(uint32_t index, uint32_t card);
    SdkError ethRemoveCard(uint32_t card);

    // The last list position (mm), shared by the mark and jump appends of all cards.
    double m_lastPos[2] = {0, 0};

private:
    // Ends the card's worker and releases its driver before its marker record goes.
    void dropMarker(uint32_t card);

    std::map<uint32_t, DevPar> m_cards;
    std::map<std::string, DevPar> m_ethDevices;
    std::map<std::string, DevPar> m_usbDevices;
    std::map<uint32_t, std::shared_ptr<CardMarker>> m_markers;
    std::shared_ptr<LibraryShared> m_shared = std::make_shared<LibraryShared>();
};

} // namespace orv
