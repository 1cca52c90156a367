#pragma once

class ByteRing;
class QIODevice;

// The I/O threads' read of a serial port or socket: moves up to `max` of the
// bytes the device holds into the receive ring, only as many as the ring
// takes (ByteRing::writeReceived); the rest stay with the device until the
// reader makes room. Returns the number moved, which `transfer` (at least
// `max` bytes) then holds first, for the traffic trace.
int moveReceivedBytes(QIODevice& device, ByteRing& ring, char* transfer, int max);
