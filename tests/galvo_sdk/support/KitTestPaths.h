#pragma once

// Where the kit's tests find their kept fuzz findings and the programs and
// libraries the build made. The absolute paths are compiled into one source
// only, so that every other kit test file compiles the same in any checkout and
// the compiler cache can share it.
namespace kitpaths {

// data/galvo_sdk/fuzz: one folder of kept findings per fuzz target.
const char* fuzzKept();
// liborv2dllx64.so as built, beside the kit's other libraries.
const char* orvLibrary();
// OrvLoadProbe, the program that loads the library with dlopen alone.
const char* orvProbe();
// OrvDecoy, the library that ends any process loading it.
const char* orvDecoy();

} // namespace kitpaths
