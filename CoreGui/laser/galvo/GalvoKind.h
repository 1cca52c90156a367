#pragma once

// The three galvo drivers: which keys a driver reads, its defaults and its
// answers differ by kind.
enum class GalvoKind {
    Kqw,    // "KQWFiber": cards driven through the list-command library
    Jcz,    // "JCZFiber": LMC boards over direct USB
    EzCad3, // "EZCad 3": EZCad 3 boards over direct USB
};
