# Read by ctest (through a program's include file, see corvane_add_tests in
# CMakeLists.txt): lists the program's cases that may share a process and
# corvane_write_suite_tests writes one CTest test per suite into TESTS_FILE, a suite of more than
# SHARD_CASES cases split into shards by GoogleTest's own sharding. Each test
# runs its cases in one process, so it costs one start-up and one leak check;
# GoogleTest's output names every case that failed.
#
# Arguments: PROGRAM, TESTS_FILE, OWN_PROCESS (a GoogleTest filter of the suites
# registered one case per test instead), SHARD_CASES, WORKING_DIRECTORY, RESULTS_DIR
# (each test writes its GoogleTest XML there, named after the test with every character
# but letters, digits and "_./-" made "_", as scripts/test-report looks for it) and
# ENVIRONMENT (a list of NAME=VALUE).

function(corvane_write_suite_tests)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "PROGRAM;TESTS_FILE;OWN_PROCESS;SHARD_CASES;WORKING_DIRECTORY;RESULTS_DIR"
                        "ENVIRONMENT")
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

  set(script "")
  foreach(suite IN LISTS suites)
    math(EXPR shards "(${cases_${suite}} + ${arg_SHARD_CASES} - 1) / ${arg_SHARD_CASES}")
    foreach(index RANGE 1 ${shards})
      set(name "${suite}.*")
      set(environment ${arg_ENVIRONMENT})
      if(shards GREATER 1)
        math(EXPR shard "${index} - 1")
        string(APPEND name " ${index}/${shards}")
        list(APPEND environment "GTEST_TOTAL_SHARDS=${shards}" "GTEST_SHARD_INDEX=${shard}")
      endif()
      string(REGEX REPLACE "[^A-Za-z0-9_./-]" "_" results "${name}")
      string(APPEND script "add_test([==[${name}]==] [==[${arg_PROGRAM}]==] [==[--gtest_filter=${suite}.*]==]"
             " [==[--gtest_output=xml:${arg_RESULTS_DIR}/${results}.xml]==])\n"
             "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${arg_WORKING_DIRECTORY}]==]"
             " ENVIRONMENT [==[${environment}]==])\n")
    endforeach()
  endforeach()
  file(WRITE "${arg_TESTS_FILE}" "${script}")
endfunction()
