# Load Parameter talks to the emulated controller over a pseudo-terminal
# and over the fake libusb; modal boxes are answered by libZanGui's helper.
target_link_libraries(${ZAN_TEST_TARGET} PRIVATE Qt5::SerialPort Qt5::Concurrent)
target_include_directories(${ZAN_TEST_TARGET} PRIVATE ${CMAKE_SOURCE_DIR}/libZanGui/tests)
include(${CMAKE_CURRENT_SOURCE_DIR}/tests/support/fakeusb/FakeUsb.cmake)
# Numbers shown and read back: once more under a decimal-comma locale.
set(ZAN_TEST_LOCALE_PASS ON)
