# Helpers shared by every deliverable.

# A folder the build expects: a missing one fails the configure, so that a
# checkout without it never builds less without a word.
function(zan_require_folder dir)
  get_filename_component(abs ${dir} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  if(NOT IS_DIRECTORY ${abs})
    message(FATAL_ERROR "The folder ${abs} is missing: the checkout is incomplete.")
  endif()
endfunction()

# A deliverable or other folder with a CMakeLists.txt of its own.
function(zan_add_folder dir)
  zan_require_folder(${dir})
  if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
    message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt is missing: the checkout is incomplete.")
  endif()
  add_subdirectory(${dir})
endfunction()

# Sources of a target: every .cpp/.h/.ui/.qrc below the given folders, each
# of which must exist and hold sources.
function(zan_glob_sources out)
  set(files)
  foreach(dir ${ARGN})
    zan_require_folder(${dir})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
      ${dir}/*.cpp ${dir}/*.h ${dir}/*.ui ${dir}/*.qrc)
    if(NOT found)
      message(FATAL_ERROR "The folder ${CMAKE_CURRENT_SOURCE_DIR}/${dir} holds no sources.")
    endif()
    list(APPEND files ${found})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# What several test folders of a deliverable share lives in its
# tests/support/, built as the static library <prefix>TestSupport; its
# headers are included by path from tests/ ("support/...").
function(zan_add_test_support prefix)
  set(dir ${CMAKE_CURRENT_SOURCE_DIR}/tests/support)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h ${dir}/*.ui ${dir}/*.qrc)
  # Fake plug-ins and libraries are loaded by tests, never linked.
  list(FILTER srcs EXCLUDE REGEX "/fake[^/]*/")
  if(NOT srcs)
    return()
  endif()
  add_library(${prefix}TestSupport STATIC ${srcs})
  target_include_directories(${prefix}TestSupport PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  target_link_libraries(${prefix}TestSupport PUBLIC ${ARGN} ZanTestSupport)
  target_compile_definitions(${prefix}TestSupport PRIVATE
    ZAN_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/data"
    ZAN_BUILD_DIR="${CMAKE_BINARY_DIR}")
endfunction()

# The locale of the second pass of the widget and page tests: a decimal
# comma and "." grouping digits, so that numbers a page shows and reads back
# are tried outside the C form. Where the system lacks it
# (scripts/install-deps.sh makes it as root) the pass runs under C.UTF-8.
set(ZAN_SECOND_LOCALE de_DE.UTF-8)
execute_process(COMMAND locale -a OUTPUT_VARIABLE zan_locales ERROR_QUIET RESULT_VARIABLE zan_locale_result)
string(TOLOWER "${zan_locales}" zan_locales)
if(NOT zan_locales MATCHES "(^|\n)de_de\\.utf-?8(\n|$)")
  message(STATUS "The locale de_DE.UTF-8 is missing (scripts/install-deps.sh makes it as root): "
                 "the second locale pass of the tests runs under C.UTF-8.")
  set(ZAN_SECOND_LOCALE C.UTF-8)
endif()

# The program as a developer on a workstation starts it from bin/: all its
# tests in one process, without LD_LIBRARY_PATH, beside a print system that
# holds printers (the private CUPS server's queues, named by CUPS_SERVER).
# For the programs that list devices, whose tests must not see them, and
# for those that load a library of the tests' own.
function(zan_add_whole_run target filter)
  include(${CMAKE_SOURCE_DIR}/libZanPlotter/tests/support/cups/CupsServer.cmake)
  set(args)
  if(filter)
    set(args --gtest_filter=${filter})
  endif()
  add_test(NAME whole/${target} COMMAND ${target} ${args})
  set_tests_properties(whole/${target} PROPERTIES TIMEOUT 300 ${ARGN}
    FIXTURES_REQUIRED ZanCups
    ENVIRONMENT "CUPS_SERVER=${ZAN_CUPS_DIR}/cups.sock"
    ENVIRONMENT_MODIFICATION "LD_LIBRARY_PATH=unset:;QT_QPA_PLATFORM=unset:")
endfunction()

# Every sub-folder of <deliverable>/tests that holds .cpp files becomes one
# test executable <prefix>_<folder>_tests linked to the given libraries and
# to the deliverable's tests/support/ library, if it has one.
# A folder may add to its target with an extra.cmake of its own (it sees
# ZAN_TEST_TARGET); there it may also append CTest property and value pairs
# with single values (such as FIXTURES_REQUIRED <name>) to ZAN_TEST_PROPERTIES
# for the folder's tests, set ZAN_TEST_FILTER (a --gtest_filter
# expression) to leave out of discovery the tests it registers itself, and
# set ZAN_TEST_LOCALE_PASS to have its tests registered a second time, named
# "<locale>/<test>", under LC_ALL set to ZAN_SECOND_LOCALE, and set
# ZAN_TEST_WHOLE_RUN to have the program run once more as the single test
# "whole/<program>" (see below).
# Each program arranges by itself what its tests need (test main, fixtures,
# libraries of the tests' own), so that it runs as well when started by hand
# from bin/; CTest adds only the choice of tests, the second locale and the
# servers of its fixtures.
function(zan_add_test_folders prefix)
  if(NOT VANTREL_TESTS)
    return()
  endif()
  set(libs ${ARGN})
  zan_require_folder(tests)
  zan_add_test_support(${prefix} ${libs})
  set(support)
  if(TARGET ${prefix}TestSupport)
    # Whole, so that what nothing calls by name stays.
    set(support "$<LINK_LIBRARY:WHOLE_ARCHIVE,${prefix}TestSupport>")
  endif()
  file(GLOB children LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/tests/*)
  foreach(child ${children})
    if(IS_DIRECTORY ${child})
      get_filename_component(name ${child} NAME)
      if(name STREQUAL "data" OR name STREQUAL "fuzz" OR name STREQUAL "support")
        continue()
      endif()
      file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${child}/*.cpp ${child}/*.h ${child}/*.ui ${child}/*.qrc)
      list(FILTER srcs EXCLUDE REGEX "/fake[^/]*/")
      if(NOT srcs)
        continue()
      endif()
      set(target ${prefix}_${name}_tests)
      add_executable(${target} ${srcs})
      target_link_libraries(${target} PRIVATE ${libs} ${support} ZanTestSupport)
      target_compile_definitions(${target} PRIVATE
        ZAN_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/data"
        ZAN_BUILD_DIR="${CMAKE_BINARY_DIR}")
      set(ZAN_TEST_TARGET ${target})
      set(ZAN_TEST_PROPERTIES)
      set(ZAN_TEST_FILTER)
      set(ZAN_TEST_LOCALE_PASS OFF)
      set(ZAN_TEST_WHOLE_RUN OFF)
      if(EXISTS ${child}/extra.cmake)
        include(${child}/extra.cmake)
      endif()
      set(filter)
      if(ZAN_TEST_FILTER)
        set(filter TEST_FILTER ${ZAN_TEST_FILTER})
      endif()
      # Test names as the program gives them: NO_PRETTY_VALUES keeps the
      # printed parameter (bytes, for most) out of the names of
      # parameterised tests.
      gtest_discover_tests(${target} ${filter} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
        PROPERTIES TIMEOUT 300 ${ZAN_TEST_PROPERTIES}
        # Last, with one entry: discovery splits a list here.
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
      if(ZAN_TEST_LOCALE_PASS)
        gtest_discover_tests(${target} ${filter} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
          TEST_PREFIX "${ZAN_SECOND_LOCALE}/"
          PROPERTIES TIMEOUT 300 ${ZAN_TEST_PROPERTIES}
          ENVIRONMENT "LC_ALL=${ZAN_SECOND_LOCALE}")
      endif()
      if(ZAN_TEST_WHOLE_RUN)
        zan_add_whole_run(${target} "${ZAN_TEST_FILTER}" ${ZAN_TEST_PROPERTIES})
      endif()
    endif()
  endforeach()
endfunction()

# Every bench/<name>.cpp becomes one Google Benchmark executable.
function(zan_add_benchmarks prefix)
  if(NOT VANTREL_BENCHMARKS)
    return()
  endif()
  set(libs ${ARGN})
  zan_require_folder(bench)
  file(GLOB benches CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/bench/*.cpp)
  foreach(src ${benches})
    get_filename_component(name ${src} NAME_WE)
    set(target ${prefix}_${name}_bench)
    add_executable(${target} ${src})
    target_link_libraries(${target} PRIVATE ${libs} ZanBenchSupport)
  endforeach()
endfunction()
