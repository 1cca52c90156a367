// Linked into every fuzz target (never into the program or the tests): the
// files a target writes are scratch copies of its input, so their sync to disk
// (QSaveFile's commit, the folder sync after a rename) buys nothing and costs
// milliseconds an input; the writers and the readers under test are the
// program's own, only the wait for the disk is left out. The target's own
// definitions take the place of the C library's for the toolkit too.
#include <unistd.h>

extern "C" int fsync(int)
{
    return 0;
}

extern "C" int fdatasync(int)
{
    return 0;
}
