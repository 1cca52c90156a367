# Writes the commit the program is built from and that commit's time into a
# header. Runs at every build; configure_file leaves the header untouched while
# both stay the same, so only a new commit recompiles its users.
# Inputs: SOURCE_DIR, TEMPLATE, OUTPUT and the values the template takes as they are
# (the program's CORVANE_RELEASE_CHANNEL,
# CORVANE_BUILD_SUFFIX and CORVANE_SUPPORT_CONTACT; the kit's KIT_VERSION_MAJOR, _MINOR, _PATCH).
execute_process(COMMAND git -C "${SOURCE_DIR}" rev-parse --short=7 HEAD
                OUTPUT_VARIABLE CORVANE_BUILD_HASH OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(CORVANE_BUILD_TIME "$ENV{SOURCE_DATE_EPOCH}")
else()
  execute_process(COMMAND git -C "${SOURCE_DIR}" log -1 --format=%ct
                  OUTPUT_VARIABLE CORVANE_BUILD_TIME OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
if(NOT CORVANE_BUILD_TIME MATCHES "^[0-9]+$")
  set(CORVANE_BUILD_TIME 0)
endif()
configure_file("${TEMPLATE}" "${OUTPUT}" @ONLY)
