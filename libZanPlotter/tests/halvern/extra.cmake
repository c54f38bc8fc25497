target_link_libraries(${ZAN_TEST_TARGET} PRIVATE Qt5::SerialPort Qt5::Concurrent)
include(${CMAKE_CURRENT_SOURCE_DIR}/tests/support/fakeusb/FakeUsb.cmake)
