#pragma once

#include "laser/galvo/GalvoDeviceSettings.h"
#include "laser/galvo/GalvoWorkerSleep.h"

#include <QByteArray>

#include <functional>

class Connection;

// What the JCZ and EZCad 3 workers share of their board link: one 12-byte
// record written (once more when short), a reply read until it holds its
// 8 bytes, and the image of the board's output port.

// A whole reply: what a board that answered sends.
constexpr int galvoReplyBytes = 8;

// False when the record could not be written, not even the second time.
bool sendGalvoRecord(Connection& link, quint16 opcode, int p1, int p2, int p3, int p4, int p5);
// Reads into `reply` (cleared first) until it holds 8 bytes; false when a read
// failed. A link that is no longer connected ends the read without failing.
bool readGalvoReply(Connection& link, QByteArray& reply);
// Reads and discards whatever the link still holds; `onRead` runs per read.
void drainGalvoLink(Connection& link, const std::function<void()>& onRead);

// The output word with one port made active or inactive (per its level).
void setGalvoOutput(quint16& word, const GalvoPort& port, bool active);
// Busy inactive, then ready active, each written (`write`) when it is wired.
void showGalvoIdleOutputs(quint16& word, const GalvoPort& busy, const GalvoPort& ready,
                          const std::function<void()>& write);
// The done output active for `ms` (when above 0, waited with `sleep`), then inactive; nothing when not wired.
void pulseGalvoOutput(quint16& word, const GalvoPort& port, int ms, const GalvoWorkerSleep& sleep,
                      const std::function<void()>& write);
