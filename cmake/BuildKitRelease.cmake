# Builds the galvo kit's libraries as ./run builds them (RelWithDebInfo, no sanitizers) in a folder
# of the test build, so that the release library's exports are checked on every clean clone.
# Configured once (a later run only builds what changed); the kit is small and plain C++.
#   cmake -DSOURCE_DIR=... -DBINARY_DIR=... -DGENERATOR=... -DCXX=... -P BuildKitRelease.cmake
if(NOT EXISTS "${BINARY_DIR}/CMakeCache.txt")
  execute_process(COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${BINARY_DIR}" -G "${GENERATOR}"
                          -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=${CXX}
                          -DCORVANE_TESTS=OFF -DCORVANE_BENCH=OFF
                  OUTPUT_QUIET RESULT_VARIABLE configured)
  if(NOT configured EQUAL 0)
    file(REMOVE "${BINARY_DIR}/CMakeCache.txt")
    message(FATAL_ERROR "the kit's release build could not be configured in ${BINARY_DIR}")
  endif()
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" --build "${BINARY_DIR}" --target orv2dllx64 RESULT_VARIABLE built)
if(NOT built EQUAL 0)
  message(FATAL_ERROR "the kit's release libraries did not build in ${BINARY_DIR}")
endif()
