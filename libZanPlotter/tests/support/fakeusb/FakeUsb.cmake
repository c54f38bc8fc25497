# The fake libusb-0.1 of the USB tests, built as libusb0.so in a folder of
# its own; a test folder's extra.cmake includes this file and its program
# then loads the fake (not the system's library) by itself, before its
# test main runs (PreloadFakeUsb.cpp).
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
target_sources(${ZAN_TEST_TARGET} PRIVATE ${CMAKE_CURRENT_LIST_DIR}/PreloadFakeUsb.cpp)
target_link_libraries(${ZAN_TEST_TARGET} PRIVATE ${CMAKE_DL_LIBS})
target_compile_definitions(${ZAN_TEST_TARGET} PRIVATE
  ZAN_FAKE_USB_DIR="${ZAN_FAKE_USB_DIR}"
  ZAN_FAKE_USB_LIBRARY="$<TARGET_FILE:ZanFakeUsb>")
# Also run whole, as started by hand, where no LD_LIBRARY_PATH helps.
set(ZAN_TEST_WHOLE_RUN ON)
