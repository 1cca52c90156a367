#pragma once

#include <QStringView>

#include <optional>

// The three galvo drivers: which keys a driver reads, its defaults and its
// answers differ by kind.
enum class GalvoKind {
    Kqw,    // "KQWFiber": cards driven through the list-command library
    Jcz,    // "JCZFiber": LMC boards over direct USB
    EzCad3, // "EZCad 3": EZCad 3 boards over direct USB
};

// The kind a device record's kind name stands for; none for another name.
inline std::optional<GalvoKind> galvoKindNamed(QStringView name)
{
    if (name == u"KQWFiber")
        return GalvoKind::Kqw;
    if (name == u"JCZFiber")
        return GalvoKind::Jcz;
    if (name == u"EZCad 3")
        return GalvoKind::EzCad3;
    return std::nullopt;
}
