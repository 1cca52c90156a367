#pragma once

#include <QByteArray>
#include <QString>

// The structured contents of QR codes that phones act on: a Wi-Fi network to
// join and a contact card (MECARD). Values are escaped as both formats
// define ("\" before "\", ";", ",", ":" and '"'), so that a password holding
// one of those reads back as itself and not as another field.

struct WifiNetwork {
    enum Auth : int { Wpa = 0, Wep = 1, NoPassword = 2 };

    QString ssid;
    QString password;
    int auth = Wpa;
    bool hidden = false;
};

struct ContactCard {
    QString firstName;
    QString lastName;
    QString address;
    QString phone;
    QString email;
    QString note;
    QString url;

    bool isEmpty() const;
};

// "WIFI:S:...;P:...;T:...;H:true;;"; empty when the name and the password are
// both empty. The password is left out without one or for an open network.
QByteArray wifiPayload(const WifiNetwork& network);
// Reads the fields a "WIFI:" content holds into network (the others keep
// their values); false, network untouched, for any other content.
bool parseWifiPayload(const QByteArray& payload, WifiNetwork& network);

// "MECARD:N:last,first;ADR:...;TEL:...;EMAIL:...;NOTE:...;URL:...;;" with
// the empty fields left out; empty when every field is.
QByteArray contactPayload(const ContactCard& card);
// As parseWifiPayload, for a "MECARD:" content.
bool parseContactPayload(const QByteArray& payload, ContactCard& card);
