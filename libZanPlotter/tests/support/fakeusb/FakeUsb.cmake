# The fake libusb-0.1 of the USB tests, built as libusb0.so in a folder of
# its own; a test folder's extra.cmake includes this file and its tests
# then load the fake (not the system's library) through LD_LIBRARY_PATH.
set(ZAN_FAKE_USB_DIR ${CMAKE_BINARY_DIR}/fakeusb)
if(NOT TARGET ZanFakeUsb)
  add_library(ZanFakeUsb SHARED ${CMAKE_CURRENT_LIST_DIR}/fakeusb.c)
  set_target_properties(ZanFakeUsb PROPERTIES
    OUTPUT_NAME usb0
    LIBRARY_OUTPUT_DIRECTORY ${ZAN_FAKE_USB_DIR}
    C_VISIBILITY_PRESET default)
  target_link_libraries(ZanFakeUsb PRIVATE Threads::Threads)
endif()
add_dependencies(${ZAN_TEST_TARGET} ZanFakeUsb)
target_compile_definitions(${ZAN_TEST_TARGET} PRIVATE ZAN_FAKE_USB_DIR="${ZAN_FAKE_USB_DIR}")
list(APPEND ZAN_TEST_PROPERTIES ENVIRONMENT_MODIFICATION "LD_LIBRARY_PATH=path_list_prepend:${ZAN_FAKE_USB_DIR}")
