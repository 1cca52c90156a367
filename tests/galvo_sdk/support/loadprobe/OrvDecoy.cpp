// A library that must never be loaded: the tests copy it under the names of the kit's libraries
// into a folder on LD_LIBRARY_PATH. Loaded, it says so and ends the process.
#include <cstdio>
#include <cstdlib>

namespace {

__attribute__((constructor)) void refuseToLoad()
{
    std::fputs("a decoy of a kit library was loaded\n", stderr);
    std::_Exit(99);
}

} // namespace
