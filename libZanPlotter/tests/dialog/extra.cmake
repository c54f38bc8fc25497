# The wizard's port list walks the fake libusb's scripted devices.
include(${CMAKE_CURRENT_SOURCE_DIR}/tests/support/fakeusb/FakeUsb.cmake)
# Printers are the private CUPS server's queues.
include(${CMAKE_CURRENT_SOURCE_DIR}/tests/support/cups/CupsFixture.cmake)
# Numbers shown and read back: once more under a decimal-comma locale.
set(ZAN_TEST_LOCALE_PASS ON)
