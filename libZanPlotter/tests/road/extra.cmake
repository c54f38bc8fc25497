# The inkjet controller's USB road runs on the fake libusb.
include(${CMAKE_CURRENT_SOURCE_DIR}/tests/support/fakeusb/FakeUsb.cmake)
