#pragma once

// A process-wide record (the current driver, the current project driver, the
// start-up record's device, any pointer a case lends the program) set for one
// scope and put back as it was when the scope ends: also when an assertion
// leaves the case early, which a reset at the end of the case skips, leaving
// the record pointing at the case's dead locals for the next case.
template <typename T>
class ScopedCurrent
{
public:
    // A record behind a getter and a setter (setCurrentProtocol, setCurrentProjectDriver).
    ScopedCurrent(T* (*get)(), void (*set)(T*), T* value) : setter(set), previous(get())
    {
        setter(value);
    }
    // A record held in a variable (appStartupRecord().device, a context's device).
    ScopedCurrent(T*& variable, T* value) : place(&variable), previous(variable)
    {
        variable = value;
    }
    ~ScopedCurrent()
    {
        if (setter)
            setter(previous);
        else
            *place = previous;
    }
    ScopedCurrent(const ScopedCurrent&) = delete;
    ScopedCurrent& operator=(const ScopedCurrent&) = delete;

private:
    void (*setter)(T*) = nullptr;
    T** place = nullptr;
    T* previous;
};
