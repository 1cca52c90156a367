#pragma once

namespace utils {

// Picks the constructor of a JSON handle: an empty one, to be filled by a parse, a read or a
// get of a parent's member...
struct JsonLoad {
    static const JsonLoad instance;
};
// ...or one owning a new empty object or array, to be filled for saving.
struct JsonSave {
    static const JsonSave instance;
};

inline const JsonLoad JsonLoad::instance{};
inline const JsonSave JsonSave::instance{};

} // namespace utils
