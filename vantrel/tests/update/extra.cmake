# The update check against the framework tests' updater stand-in, started
# from the test program's folder: both are built into a folder of their
# own, so that no fake program lies in bin/.
target_link_libraries(${ZAN_TEST_TARGET} PRIVATE ZanGuiTestApplication)
target_include_directories(${ZAN_TEST_TARGET} PRIVATE ${CMAKE_SOURCE_DIR}/libZanGui/tests)
add_dependencies(${ZAN_TEST_TARGET} VantrelFakeEngine)
target_compile_definitions(${ZAN_TEST_TARGET} PRIVATE ZAN_FAKE_PLUGIN_DIR="${VANTREL_FAKE_PLUGIN_DIR}")
set_target_properties(${ZAN_TEST_TARGET} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/update)
add_executable(VantrelFakeUpdater ${CMAKE_SOURCE_DIR}/libZanGui/tests/framework/fakeupdater/FakeUpdater.cpp)
target_link_libraries(VantrelFakeUpdater PRIVATE ZanCore Qt5::Core Qt5::Network)
set_target_properties(VantrelFakeUpdater PROPERTIES
  OUTPUT_NAME ZanUpdater
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/update)
add_dependencies(${ZAN_TEST_TARGET} VantrelFakeUpdater)
