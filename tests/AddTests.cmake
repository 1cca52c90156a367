# Registers a test program's cases with CTest, listed when ctest starts. A suite named in
# OwnProcessSuites.cmake gets a test per case ("Suite.Case", a process of its own); every other
# suite is one test ("Suite.*", its cases in one process), a suite of more than
# CORVANE_SUITE_SHARD_CASES cases a test per shard ("Suite.* 2/3"). A process start of the
# sanitizer build costs more than most cases (tests/README.md).
# Every entry writes its cases' results as GoogleTest XML under test-results/<program>/ of the
# build, named after the entry, which scripts/test-report reads: a case that skips inside a
# grouped entry leaves the entry passed.
include(GoogleTest)
include(${CMAKE_CURRENT_LIST_DIR}/OwnProcessSuites.cmake)

# Sets VARIABLE to the environment of NAME's tests (a test program or a script run): a home
# of its own in the build (test-homes/NAME/home, with its settings, data, state and cache
# folders below it) and a temporary folder beside it, made when ctest starts, and no runtime
# folder (the test main makes a short one under /tmp: support/TestMain.cpp). So a run writes
# nothing outside its clone, and runs from other clones on the same machine never meet.
function(corvane_test_environment variable name)
  set(root "${PROJECT_BINARY_DIR}/test-homes/${name}")
  set(home "${root}/home")
  set(made "${CMAKE_CURRENT_BINARY_DIR}/${name}_homes.cmake")
  get_property(included DIRECTORY PROPERTY TEST_INCLUDE_FILES)
  if(NOT made IN_LIST included)
    file(WRITE "${made}" "file(MAKE_DIRECTORY [==[${home}]==] [==[${root}/tmp]==])\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${made}")
  endif()
  set(${variable} "HOME=${home}" "XDG_CONFIG_HOME=${home}/.config" "XDG_DATA_HOME=${home}/.local/share"
      "XDG_STATE_HOME=${home}/.local/state" "XDG_CACHE_HOME=${home}/.cache" "TMPDIR=${root}/tmp" "XDG_RUNTIME_DIR="
      PARENT_SCOPE)
endfunction()
# The sanitizer build's options, which every entry carries (corvane_add_tests, and
# corvane_carry_sanitizer_options for the entries added one by one), so that an entry run on its
# own (ctest -R) checks as a whole run does. Leaks are checked at exit with the system libraries'
# own suppressed (lsan.supp); intercept_tls_get_addr=0: the leak checker otherwise reads a bogus
# dynamic TLS block of a plug-in loaded with dlopen (the toolkit's JPEG plug-in) and crashes its
# own tracer at exit. Options already in the environment come after these and win.
set(corvane_sanitizer_options)
if(CORVANE_SANITIZE)
  set(corvane_sanitizer_options
      "ASAN_OPTIONS=string_prepend:detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0:"
      "LSAN_OPTIONS=string_prepend:suppressions=${CMAKE_CURRENT_LIST_DIR}/lsan.supp:print_suppressions=0:"
      "UBSAN_OPTIONS=string_prepend:print_stacktrace=1:halt_on_error=1:")
endif()
# Gives every entry of this folder that is known now (add_test) the sanitizer options: called
# once, after the last.
function(corvane_carry_sanitizer_options)
  get_property(entries DIRECTORY PROPERTY TESTS)
  if(entries AND corvane_sanitizer_options)
    set_property(TEST ${entries} APPEND PROPERTY ENVIRONMENT_MODIFICATION ${corvane_sanitizer_options})
  endif()
endfunction()

# Names TARGET among the test programs whose every case scripts/test-report wants in a whole
# run's results: a file per program in test-programs/ of the build, holding its path.
function(corvane_list_test_program target)
  file(GENERATE OUTPUT "${PROJECT_BINARY_DIR}/test-programs/${target}" CONTENT "$<TARGET_FILE:${target}>\n")
endfunction()

set(corvane_suite_tests_script ${CMAKE_CURRENT_LIST_DIR}/SuiteTests.cmake)
set(CORVANE_SUITE_SHARD_CASES 40 CACHE STRING "Cases per CTest test of a suite that shares a process")
function(corvane_add_tests target)
  corvane_list_test_program(${target})
  list(TRANSFORM corvane_own_process_suites APPEND ".*" OUTPUT_VARIABLE own)
  string(JOIN ":" own ${own})
  corvane_test_environment(homes ${target})
  set(environment "QT_QPA_PLATFORM=offscreen;LC_ALL=C;${homes}")
  set(results "${PROJECT_BINARY_DIR}/test-results/${target}")
  if(own)
    # NO_PRETTY_VALUES: a case of a named parameter is "Suite.Case/Name", its results file's name,
    # with no "# GetParam() = ..." after it. Their environment is set below, once they are listed:
    # the discovery would pass on only the first variable of a list.
    gtest_discover_tests(${target} TEST_FILTER "${own}" DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                         XML_OUTPUT_DIR "${results}" NO_PRETTY_VALUES TEST_LIST ${target}_OWN_PROCESS_TESTS)
  endif()
  set(program "$<TARGET_FILE:${target}>")
  set(tests "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  file(GENERATE OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake" CONTENT
"if(NOT EXISTS [==[${program}]==])
  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)
else()
  if(NOT EXISTS [==[${tests}]==] OR NOT [==[${tests}]==] IS_NEWER_THAN [==[${program}]==] OR
     NOT [==[${tests}]==] IS_NEWER_THAN \"\${CMAKE_CURRENT_LIST_FILE}\" OR
     NOT [==[${tests}]==] IS_NEWER_THAN [==[${corvane_suite_tests_script}]==])
    include([==[${corvane_suite_tests_script}]==])
    corvane_write_suite_tests(PROGRAM [==[${program}]==] TESTS_FILE [==[${tests}]==]
      OWN_PROCESS [==[${own}]==] SHARD_CASES ${CORVANE_SUITE_SHARD_CASES}
      WORKING_DIRECTORY [==[${CMAKE_CURRENT_BINARY_DIR}]==] RESULTS_DIR [==[${results}]==]
      ENVIRONMENT [==[${environment}]==] ENVIRONMENT_MODIFICATION [==[${corvane_sanitizer_options}]==])
  endif()
  include([==[${tests}]==])
  if(${target}_OWN_PROCESS_TESTS)
    set_tests_properties(\${${target}_OWN_PROCESS_TESTS} PROPERTIES ENVIRONMENT [==[${environment}]==]
                         ENVIRONMENT_MODIFICATION [==[${corvane_sanitizer_options}]==])
  endif()
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake")
endfunction()

# The program's suites that may share a process (all but the own-process ones) in one process,
# in an order shuffled by a seed GoogleTest takes from the clock and prints: a case that passes
# only after, or only without, another shows here, where one process per suite hides it. Run for
# the kit's, the core's and the camera library's programs (tests/CMakeLists.txt); the program's
# whole run is timed in tests/README.md. SECONDS: about how long the run takes (tests/README.md);
# CTest starts the longest tests first, so that they run beside the short ones instead of after
# them (a clean build has no record of earlier runs' times).
function(corvane_add_shuffled_run target seconds)
  list(TRANSFORM corvane_own_process_suites APPEND ".*" OUTPUT_VARIABLE own)
  string(JOIN ":" own ${own})
  add_test(NAME ${target}.Shuffled COMMAND ${target} --gtest_shuffle --gtest_random_seed=0 "--gtest_filter=-${own}")
  corvane_test_environment(homes ${target})
  # The whole program on one core takes longer than a suite: past ./test's limit for one test.
  set_tests_properties(${target}.Shuffled PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C;${homes}"
                       TIMEOUT 2700 COST ${seconds})
endfunction()
