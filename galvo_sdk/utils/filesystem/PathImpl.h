#pragma once

#include <boost/filesystem/path.hpp>

namespace utils {

// The text of a utils::path, as a Boost.Filesystem path of UTF-8 text.
class pathImpl {
public:
    explicit pathImpl(boost::filesystem::path value = {}) : value(std::move(value)) {}
    boost::filesystem::path value;
};

} // namespace utils
