#pragma once

// The usable datagram payload of this computer's network: the smallest MTU of
// the active Ethernet and Wi-Fi interfaces, less 12, never below 0 (0 when
// there is none).
int localDatagramPayload();
