# The window drawn for real on a virtual X server: the test runs under
# xvfb-run (the installer adds Debian's xvfb and xauth) on Qt's xcb platform.
target_link_libraries(${ZAN_TEST_TARGET} PRIVATE ZanGuiTestApplication)
add_dependencies(${ZAN_TEST_TARGET} VantrelFakeEngine)
target_compile_definitions(${ZAN_TEST_TARGET} PRIVATE ZAN_FAKE_PLUGIN_DIR="${VANTREL_FAKE_PLUGIN_DIR}")
find_program(ZAN_XVFB_RUN xvfb-run)
if(ZAN_XVFB_RUN)
  # Discovery and every run go through it; env comes after CTest's own
  # environment, which names the offscreen platform.
  set_target_properties(${ZAN_TEST_TARGET} PROPERTIES
    CROSSCOMPILING_EMULATOR "${ZAN_XVFB_RUN};-a;env;QT_QPA_PLATFORM=xcb")
else()
  message(WARNING "xvfb-run not found: the window screenshot test will skip itself")
endif()
