#pragma once

// The kind of link to a card; listings also know the virtual card.
enum CommType : int {
    CommType_None = -1,
    CommType_UDP = 0,
    CommType_USB = 1,
    CommType_TCP = 2,
    CommType_Virtual = 100,
};
