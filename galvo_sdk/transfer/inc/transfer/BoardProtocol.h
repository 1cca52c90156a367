#pragma once

// The card's board protocol: which command set it speaks and how its packets are framed.
enum BOARD_PROTOCOL : int {
    BOARD_PROTOCOL_5 = 0,
    BOARD_PROTOCOL_7 = 1,
};
