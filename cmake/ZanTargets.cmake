# Helpers shared by every deliverable.

# Sources of a target: every .cpp/.h/.ui/.qrc below the given folders.
function(zan_glob_sources out)
  set(files)
  foreach(dir ${ARGN})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
      ${dir}/*.cpp ${dir}/*.h ${dir}/*.ui ${dir}/*.qrc)
    list(APPEND files ${found})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# Every sub-folder of <deliverable>/tests that holds .cpp files (but data/,
# fuzz/ and the shared support/) becomes one test executable
# <prefix>_<folder>_tests linked to the given libraries.
# A folder may add to its target with an extra.cmake of its own (it sees
# ZAN_TEST_TARGET).
function(zan_add_test_folders prefix)
  if(NOT VANTREL_TESTS)
    return()
  endif()
  set(libs ${ARGN})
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
      target_link_libraries(${target} PRIVATE ${libs} ZanTestSupport)
      target_compile_definitions(${target} PRIVATE
        ZAN_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/data"
        ZAN_BUILD_DIR="${CMAKE_BINARY_DIR}")
      target_include_directories(${target} PRIVATE ${child})
      set(ZAN_TEST_TARGET ${target})
      if(EXISTS ${child}/extra.cmake)
        include(${child}/extra.cmake)
      endif()
      gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/cmake/lsan.supp" TIMEOUT 300)
    endif()
  endforeach()
endfunction()

# Every bench/<name>.cpp becomes one Google Benchmark executable.
function(zan_add_benchmarks prefix)
  if(NOT VANTREL_BENCHMARKS)
    return()
  endif()
  set(libs ${ARGN})
  file(GLOB benches CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/bench/*.cpp)
  foreach(src ${benches})
    get_filename_component(name ${src} NAME_WE)
    set(target ${prefix}_${name}_bench)
    add_executable(${target} ${src})
    target_link_libraries(${target} PRIVATE ${libs} ZanBenchSupport)
  endforeach()
endfunction()
