#pragma once

#include <cstddef>

// Copies n bytes into a large buffer that is written once and not read again
// soon (a scan path of hundreds of megabytes), with stores that bypass the
// cache where the processor has them: the destination's old contents are
// then never fetched from memory only to be overwritten. Plain memcpy
// elsewhere. Call finishStreamingCopies() before the buffer is read or
// handed to another thread.
void streamingCopy(void* to, const void* from, size_t n);
void finishStreamingCopies();
