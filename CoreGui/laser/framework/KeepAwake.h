#pragma once

// Keeps the computer from sleeping while a job streams. The program installs
// the platform's handler at start-up; without one nothing happens.
// jobEnded false: a job starts (stay awake); true: it has ended.
using KeepAwakeHandler = void (*)(bool jobEnded);

void setKeepAwakeHandler(KeepAwakeHandler handler);
void setKeepAwake(bool jobEnded);
