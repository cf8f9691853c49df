# nelvo_add_qtest(<name> SOURCES <files...> LIBS <targets...>)
# Builds a QtTest executable and registers it with CTest. Each run of a test makes its own
# HOME, runtime, temporary and working folders (NelvoTest::prepareEnvironment), so that two
# copies of one test can run at once and nothing of a run is left behind.
set(NELVO_LSAN_SUPPRESSIONS ${CMAKE_SOURCE_DIR}/tests/lsan.supp)
set(NELVO_FIXTURES_DIR ${CMAKE_SOURCE_DIR}/tests/fixtures)

# A test function may run for NELVO_TEST_HANG_SECONDS before it counts as hung (QtTest's own
# watchdog, QTEST_FUNCTION_TIMEOUT): a bound only a hang reaches. A sanitizer build's slowest
# function takes about a minute on an idle machine and several times that on a shared one.
# The watchdog names the hung function; so that it fires before CTest kills the program
# without naming anything, a whole program may run for twice that (its functions that
# passed before the hung one, plus the hung one's bound).
set(NELVO_TEST_HANG_SECONDS 900)
math(EXPR NELVO_TEST_HANG_MS "${NELVO_TEST_HANG_SECONDS} * 1000")
math(EXPR NELVO_TEST_PROGRAM_SECONDS "${NELVO_TEST_HANG_SECONDS} * 2")

function(nelvo_add_qtest name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE Qt5::Test nelvo_testsupport ${T_LIBS})
  add_test(NAME ${name} COMMAND ${name})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT ${NELVO_TEST_PROGRAM_SECONDS})
  endif()
  # intercept_tls_get_addr=0: the sanitizer's record of the dynamic TLS blocks of libraries
  # loaded at run time sometimes holds a wild range for the main thread, and the leak check's
  # tracer crashes reading it ("Tracer caught signal 11") after every test function passed.
  # No test keeps a heap block reachable only from such a block.
  set_tests_properties(${name} PROPERTIES
    TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QTEST_FUNCTION_TIMEOUT=${NELVO_TEST_HANG_MS};LSAN_OPTIONS=suppressions=${NELVO_LSAN_SUPPRESSIONS}:print_suppressions=0;ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
endfunction()

# nelvo_tsan_test(<name>): runs the QtTest <name> once more under ThreadSanitizer.
# scripts/test.sh builds the target nelvo_tsan_tests in a second build folder configured with
# NELVO_TSAN and hands that folder's bin/ to the main build as NELVO_TSAN_BIN_DIR, which
# registers those binaries as <name>_tsan.
set(NELVO_TSAN_BIN_DIR "" CACHE PATH "Folder holding the threaded tests built with NELVO_TSAN")
function(nelvo_tsan_test test)
  set_property(GLOBAL APPEND PROPERTY NELVO_TSAN_TESTS ${test})
  if(NELVO_TSAN_BIN_DIR AND NOT NELVO_TSAN)
    add_test(NAME ${test}_tsan COMMAND ${NELVO_TSAN_BIN_DIR}/${test})
    set_tests_properties(${test}_tsan PROPERTIES TIMEOUT ${NELVO_TEST_PROGRAM_SECONDS}
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QTEST_FUNCTION_TIMEOUT=${NELVO_TEST_HANG_MS};TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=${CMAKE_SOURCE_DIR}/tests/tsan.supp")
  endif()
endfunction()
