#pragma once

#include <string>

namespace orv {

// The folder of the library's log: the host program's own state folder (freedesktop's
// XDG_STATE_HOME, else ~/.local/state, then the program's file name), never the folder the program
// was started in, where every start would leave a folder and another account could plant a link.
// Empty when the environment names no absolute home: the library then keeps no log.
std::string kitLogFolder();

} // namespace orv
