#pragma once

// The one friend of the library's classes: the tests' door to the private installers
// (UtilsTestAccess.h beside the sources, not part of the exported interface).
namespace utils::_impl {
struct TestAccess;
}
