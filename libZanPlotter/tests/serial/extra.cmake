# openpty() lives in libutil on older C libraries.
find_library(ZAN_UTIL_LIBRARY util)
if(ZAN_UTIL_LIBRARY)
  target_link_libraries(${ZAN_TEST_TARGET} PRIVATE ${ZAN_UTIL_LIBRARY})
endif()
target_link_libraries(${ZAN_TEST_TARGET} PRIVATE Qt5::SerialPort Qt5::Widgets)
