# The window under the GUI application object, the service in front of the
# fake plot engine; modal boxes are answered with the framework tests' helper.
target_link_libraries(${ZAN_TEST_TARGET} PRIVATE ZanGuiTestApplication)
target_include_directories(${ZAN_TEST_TARGET} PRIVATE ${CMAKE_SOURCE_DIR}/libZanGui/tests)
add_dependencies(${ZAN_TEST_TARGET} VantrelFakeEngine)
target_compile_definitions(${ZAN_TEST_TARGET} PRIVATE ZAN_FAKE_PLUGIN_DIR="${VANTREL_FAKE_PLUGIN_DIR}")
# Numbers shown and read back: once more under a decimal-comma locale.
set(ZAN_TEST_LOCALE_PASS ON)
