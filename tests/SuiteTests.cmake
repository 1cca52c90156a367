# Read by ctest (through a program's include file, see corvane_add_tests in
# CMakeLists.txt): lists the program's cases that may share a process and
# corvane_write_suite_tests writes their CTest tests into TESTS_FILE: a suite of more than
# SHARD_CASES cases split into shards by GoogleTest's own sharding, smaller suites one test each
# or several to a test, up to SHARD_CASES cases in all. Each test
# runs its cases in one process, so it costs one start-up and one leak check;
# GoogleTest's output names every case that failed.
#
# Arguments: PROGRAM, TESTS_FILE, OWN_PROCESS (a GoogleTest filter of the suites
# registered one case per test instead), SHARD_CASES, WORKING_DIRECTORY, RESULTS_DIR
# (each test writes its GoogleTest XML there, named after the test with every character
# but letters, digits and "_./-" made "_", as scripts/test-report looks for it) and
# ENVIRONMENT (a list of NAME=VALUE) and ENVIRONMENT_MODIFICATION (a list of CTest's
# NAME=OPERATION:VALUE).

# One test of corvane_write_suite_tests: NAME runs the CASES cases of FILTER in one process, with
# the variables given after them added to the environment. Its COST, the number of its cases,
# has CTest start the tests of many cases first and end the run with the short ones (a clean build
# has no record of earlier runs' times).
macro(corvane_add_suite_test name filter cases)
  set(environment ${arg_ENVIRONMENT} ${ARGN})
  set(modification ${arg_ENVIRONMENT_MODIFICATION})
  string(REGEX REPLACE "[^A-Za-z0-9_./-]" "_" results "${name}")
  string(APPEND script "add_test([==[${name}]==] [==[${arg_PROGRAM}]==] [==[--gtest_filter=${filter}]==]"
         " [==[--gtest_output=xml:${arg_RESULTS_DIR}/${results}.xml]==])\n"
         "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${arg_WORKING_DIRECTORY}]==]"
         " ENVIRONMENT [==[${environment}]==] ENVIRONMENT_MODIFICATION [==[${modification}]==]"
         " COST ${cases})\n")
endmacro()

function(corvane_write_suite_tests)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "PROGRAM;TESTS_FILE;OWN_PROCESS;SHARD_CASES;WORKING_DIRECTORY;RESULTS_DIR"
                        "ENVIRONMENT;ENVIRONMENT_MODIFICATION")
  set(filter "*")
  if(arg_OWN_PROCESS)
    set(filter "-${arg_OWN_PROCESS}")
  endif()
  execute_process(COMMAND "${arg_PROGRAM}" --gtest_list_tests "--gtest_filter=${filter}"
                  TIMEOUT 60 OUTPUT_VARIABLE listing RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "Listing the tests of ${arg_PROGRAM} failed (${result}):\n${listing}")
  endif()

  # The listing: a suite per unindented line ("Suite." or "Prefix/Suite/0.  # TypeParam = ..."),
  # its cases indented below it.
  string(REPLACE ";" "\\;" listing "${listing}")
  string(REPLACE "\n" ";" listing "${listing}")
  set(suites)
  foreach(line IN LISTS listing)
    if(line MATCHES "^([^ #][^ ]*)\\.( *#.*)?$")
      set(suite "${CMAKE_MATCH_1}")
      list(APPEND suites "${suite}")
      set("cases_${suite}" 0)
    elseif(line MATCHES "^  [^ ]" AND DEFINED suite)
      math(EXPR "cases_${suite}" "${cases_${suite}} + 1")
    endif()
  endforeach()

  # Suites of few cases share a test with the suites listed after them, up to SHARD_CASES cases
  # (a process start costs more than most cases take, tests/README.md): the test is named after its
  # filter, "A.*:B.*", so that ctest -R finds it by any of its suites.
  set(script "")
  set(batch "")
  set(batch_cases 0)
  foreach(suite IN LISTS suites)
    set(cases ${cases_${suite}})
    if(cases GREATER arg_SHARD_CASES)
      math(EXPR shards "(${cases} + ${arg_SHARD_CASES} - 1) / ${arg_SHARD_CASES}")
      foreach(index RANGE 1 ${shards})
        math(EXPR shard "${index} - 1")
        math(EXPR shard_cases "${cases} / ${shards}")
        corvane_add_suite_test("${suite}.* ${index}/${shards}" "${suite}.*" ${shard_cases}
                               "GTEST_TOTAL_SHARDS=${shards}" "GTEST_SHARD_INDEX=${shard}")
      endforeach()
      continue()
    endif()
    math(EXPR together "${batch_cases} + ${cases}")
    string(LENGTH "${batch}:${suite}.*" length)
    # The name stays short enough for its results file's name.
    if(batch AND (together GREATER arg_SHARD_CASES OR length GREATER 200))
      corvane_add_suite_test("${batch}" "${batch}" ${batch_cases})
      set(batch "")
      set(together ${cases})
    endif()
    if(batch)
      string(APPEND batch ":")
    endif()
    string(APPEND batch "${suite}.*")
    set(batch_cases ${together})
  endforeach()
  if(batch)
    corvane_add_suite_test("${batch}" "${batch}" ${batch_cases})
  endif()
  file(WRITE "${arg_TESTS_FILE}" "${script}")
endfunction()
