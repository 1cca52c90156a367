#pragma once

#include "utils/filesystem/Path.h"

namespace param {

// What the library's start takes: the file of the stored default-parameter document.
struct InitParam {
    utils::path defaultParamPath{""};
};

} // namespace param
