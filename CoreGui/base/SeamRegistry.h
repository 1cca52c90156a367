#pragma once

#include <QStringList>

// The seams the program installs at start-up (a handler, source or factory
// the core calls where it cannot reach the program itself) name themselves
// here with a probe that says whether one is installed, so that one check of
// the running program lists every seam left empty. A seam whose empty state
// is itself the real behaviour (the toolkit's file dialog, a detached restart)
// does not register.
using SeamProbe = bool (*)();

// A file-scope object beside the seam's storage registers it.
class SeamRegistration
{
public:
    SeamRegistration(const char* name, SeamProbe installed);
};

// The registered seams, by name, and those of them that are empty now.
QStringList registeredSeams();
QStringList emptySeams();

// Names the empty members of a record of hooks (std::function members), for
// the same check: hookGaps({{"travel", bool(hooks.travel)}, …}).
struct HookState {
    const char* name;
    bool installed;
};
QStringList hookGaps(const char* record, std::initializer_list<HookState> hooks);

// An object whose owner installs hooks in it says which are empty. The main
// window's start-up check asks every object of its tree that is one, so a
// widget or service added to the window is checked without a list to extend.
class HookRecord
{
public:
    virtual QStringList emptyHooks() const = 0;

protected:
    ~HookRecord() = default;
};
