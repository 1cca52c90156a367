#pragma once

#include <QtGlobal>

// Large buffers written once from start to end (scan paths of hundreds of
// megabytes, target images) spend most of their time in page faults, one
// per 4 KiB page, each costly on a virtual machine. This asks the kernel to
// back the buffer's whole 2 MiB stretches with huge pages instead. Call it
// before the buffer is first written; it changes nothing the program can see,
// and does nothing for small buffers or where the kernel declines.
void adviseLargePages(void* data, qsizetype bytes);
