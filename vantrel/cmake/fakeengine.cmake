# A fake plot engine for the program's tests: a plug-in "plot/ZanPlotter"
# in a plug-ins folder of its own, which a test names with
# ZanCoreApplication::setPluginsDirectory before the first
# Vantrel2::instance(). Test folders that load it add
#   add_dependencies(${ZAN_TEST_TARGET} VantrelFakeEngine)
#   target_compile_definitions(${ZAN_TEST_TARGET} PRIVATE
#     ZAN_FAKE_PLUGIN_DIR="${VANTREL_FAKE_PLUGIN_DIR}")
# in their extra.cmake and include "support/FakeEngineLoader.h".
if(VANTREL_TESTS OR VANTREL_BENCHMARKS)
  add_library(VantrelFakeEngine MODULE
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/support/fakeengine/FakeEngine.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/support/fakeengine/FakeEngineControl.h)
  target_link_libraries(VantrelFakeEngine PRIVATE ZanCore Qt5::Core)
  set_target_properties(VantrelFakeEngine PROPERTIES
    OUTPUT_NAME ZanPlotter PREFIX lib
    LIBRARY_OUTPUT_DIRECTORY ${VANTREL_FAKE_PLUGIN_DIR}/plot)
endif()
# Benchmarks in front of the fake engine: the service, and the window's
# intake of plot files.
foreach(bench vantrel_plot_server_bench vantrel_hpgl_bench)
  if(TARGET ${bench} AND TARGET VantrelFakeEngine)
    add_dependencies(${bench} VantrelFakeEngine)
    target_include_directories(${bench} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
    target_compile_definitions(${bench} PRIVATE ZAN_FAKE_PLUGIN_DIR="${VANTREL_FAKE_PLUGIN_DIR}")
  endif()
endforeach()
if(TARGET vantrel_hpgl_bench)
  target_link_libraries(vantrel_hpgl_bench PRIVATE VantrelApp)
endif()
