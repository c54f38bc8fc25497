# Previews paint on the private CUPS server's queues; windows on the GUI
# application object.
include(${CMAKE_CURRENT_SOURCE_DIR}/tests/support/cups/CupsFixture.cmake)
target_link_libraries(${ZAN_TEST_TARGET} PRIVATE ZanGuiTestApplication)
# Numbers shown and read back: once more under a decimal-comma locale.
set(ZAN_TEST_LOCALE_PASS ON)
