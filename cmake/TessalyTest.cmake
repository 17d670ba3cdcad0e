# tessaly_add_test(<name> SOURCES <files...> [LIBS <libs...>] [XVFB] [DBUS] [TIMEOUT <s>] [LABELS <labels...>]
#                  [MEMCHECK <test functions...>] [RUNS <suffix>:<screen>:<arguments>...])
# One QtTest executable per test file, registered with CTest. Links the program's libraries and
# tests/support. Tests find their own folder (fixtures, Python scripts) through TESSALY_TEST_DIR
# and the shared support folder through TESSALY_TEST_SUPPORT_DIR.
# DBUS runs the test on a D-Bus session bus of its own (dbus-run-session).
# MEMCHECK also registers <name>_memcheck: the named test functions under valgrind (when installed),
# failing on any memory error.
# RUNS registers the program several times instead of once under <name>: <name>_<suffix> on an X screen of
# <screen> (e.g. 1366x768; with XVFB) given the QtTest <arguments> (separated by ','), so that the runs
# go in parallel, each in a process (and a test home) of its own.
find_program(TESSALY_VALGRIND valgrind)
# A test's time limit is a fault detector like its waits: the limits below (300 s by default) are
# multiplied by this, since a loaded or two-core machine runs the slow tests several times longer.
set(TESSALY_TEST_TIMEOUT_SCALE 3 CACHE STRING "Factor on the tests' time limits")
# The tests' own code is compiled without optimisation: it waits for events far longer than it computes,
# and optimising it was about a quarter of the cost of compiling a test. The program's libraries that the tests
# link keep the build type's level.
set(TESSALY_TEST_OPTIMIZE -O0 CACHE STRING "Optimisation of the tests' own sources")
# Nor with debug information: it was a fifth of the cost of compiling a test and makes each test's link
# slower. A failing check names its file and line without it; -g here is for a test stepped in a debugger.
# The program's libraries keep theirs (and the crash hook's test programs set their own).
set(TESSALY_TEST_DEBUG -g0 CACHE STRING "Debug information of the tests' own sources")
# Test programs are linked by lld when it is installed: GNU ld spent 1.5-1.8 s of CPU on each, lld 0.4 s;
# over two hundred tests, 340 s of a cold build against 90 s. The program and its libraries keep the
# default linker. -DTESSALY_TEST_LINKER= for the default.
find_program(TESSALY_LLD ld.lld)
if(TESSALY_LLD)
  set(_default_test_linker lld)
else()
  set(_default_test_linker "")
endif()
set(TESSALY_TEST_LINKER "${_default_test_linker}" CACHE STRING "Linker of the test programs (-fuse-ld=...; empty: the default)")
function(_tessaly_register_test test name screen args)
  # Reads T_XVFB, T_DBUS, T_TIMEOUT and T_LABELS of the calling tessaly_add_test.
  if(T_XVFB)
    add_test(NAME ${test} COMMAND xvfb-run -a -s "-screen 0 ${screen}x24" $<TARGET_FILE:${name}> ${args})
    set_tests_properties(${test} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=xcb;QTWEBENGINE_DISABLE_SANDBOX=1;QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu;TESSALY_WEBVIEW_MODULE=$<TARGET_FILE:tessaly_webview>;TESSALY_PUZZLE_MODULE=$<TARGET_FILE:tessaly_puzzle>")
  elseif(T_DBUS)
    add_test(NAME ${test} COMMAND dbus-run-session -- $<TARGET_FILE:${name}> ${args})
    set_tests_properties(${test} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TESSALY_WEBVIEW_MODULE=$<TARGET_FILE:tessaly_webview>;TESSALY_PUZZLE_MODULE=$<TARGET_FILE:tessaly_puzzle>")
  else()
    add_test(NAME ${test} COMMAND ${name} ${args})
    set_tests_properties(${test} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TESSALY_WEBVIEW_MODULE=$<TARGET_FILE:tessaly_webview>;TESSALY_PUZZLE_MODULE=$<TARGET_FILE:tessaly_puzzle>")
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  math(EXPR T_TIMEOUT "${T_TIMEOUT} * ${TESSALY_TEST_TIMEOUT_SCALE}")
  set_tests_properties(${test} PROPERTIES TIMEOUT ${T_TIMEOUT})
  # QtTest's own limit per test function (5 minutes) scaled alike.
  math(EXPR _function_timeout "300000 * ${TESSALY_TEST_TIMEOUT_SCALE}")
  set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT "QTEST_FUNCTION_TIMEOUT=${_function_timeout}")
  # Every test carries the name of its folder as a label (tests/logon: "logon"), so that a run can pick
  # areas: ctest -L '^(logon|request)$'.
  get_filename_component(_area ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set_tests_properties(${test} PROPERTIES LABELS "${_area};${T_LABELS}")
endfunction()

function(tessaly_add_test name)
  cmake_parse_arguments(T "XVFB;DBUS" "TIMEOUT" "SOURCES;LIBS;LABELS;MEMCHECK;RUNS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  # Test programs live in their own folders: the web view and puzzle modules are named to them (see
  # QWebWidget, PuzzleModule).
  add_dependencies(${name} tessaly_webview tessaly_puzzle)
  target_link_libraries(${name} PRIVATE tessaly_test_support tessaly_app tessaly_core Qt5::Test ${T_LIBS})
  target_compile_options(${name} PRIVATE ${TESSALY_TEST_OPTIMIZE} ${TESSALY_TEST_DEBUG})
  if(TESSALY_TEST_LINKER)
    target_link_options(${name} PRIVATE -fuse-ld=${TESSALY_TEST_LINKER})
  endif()
  # Waits that name no bound get one that holds on a busy machine (tests/support/TestWaits.h).
  set_property(SOURCE ${T_SOURCES} APPEND PROPERTY COMPILE_OPTIONS -include ${CMAKE_SOURCE_DIR}/tests/support/TestWaits.h)
  target_compile_definitions(${name} PRIVATE
    TESSALY_TEST_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
    TESSALY_TEST_SUPPORT_DIR="${CMAKE_SOURCE_DIR}/tests/support"
    TESSALY_BINARY_DIR="${CMAKE_BINARY_DIR}")
  if(NOT T_RUNS)
    _tessaly_register_test(${name} ${name} 1920x1080 "")
  endif()
  foreach(_run IN LISTS T_RUNS)
    string(REGEX MATCH "^([^:]+):([^:]*):(.*)$" _matched "${_run}")
    if(NOT _matched)
      message(FATAL_ERROR "${name}: a run is <suffix>:<screen>:<arguments>, not \"${_run}\"")
    endif()
    set(_screen "${CMAKE_MATCH_2}")
    if(_screen STREQUAL "")
      set(_screen 1920x1080)
    endif()
    string(REPLACE "," ";" _args "${CMAKE_MATCH_3}")
    _tessaly_register_test(${name}_${CMAKE_MATCH_1} ${name} "${_screen}" "${_args}")
  endforeach()
  # Not in a sanitized build: valgrind cannot run a program built with AddressSanitizer (both own the
  # program's memory), and the sanitizers check the same functions there.
  if(T_MEMCHECK AND TESSALY_VALGRIND AND NOT TESSALY_SANITIZE)
    add_test(NAME ${name}_memcheck
             COMMAND ${TESSALY_VALGRIND} -q --error-exitcode=9 --leak-check=no $<TARGET_FILE:${name}> ${T_MEMCHECK})
    math(EXPR _memcheck_timeout "600 * ${TESSALY_TEST_TIMEOUT_SCALE}")
    math(EXPR _memcheck_function_timeout "${_memcheck_timeout} * 1000")
    # Under valgrind the client and the in-process service both run many times slower, all their threads
    # on one core by turns. On a busy machine the first request's TLS set-up alone outlasted four times the
    # usual wait, and with a load average of 60 eight times (240 s); the time limits grow alike.
    set_tests_properties(${name}_memcheck PROPERTIES TIMEOUT ${_memcheck_timeout}
                         ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TESSALY_WEBVIEW_MODULE=$<TARGET_FILE:tessaly_webview>;TESSALY_PUZZLE_MODULE=$<TARGET_FILE:tessaly_puzzle>;TESSALY_TEST_WAIT_SCALE=16;QTEST_FUNCTION_TIMEOUT=${_memcheck_function_timeout}")
  endif()
endfunction()
