# The serial road runs against the pseudo-terminal of the serial port tests.
set(ZAN_ROAD_SERIAL_DIR ${CMAKE_CURRENT_SOURCE_DIR}/tests/serial)
target_sources(${ZAN_TEST_TARGET} PRIVATE ${ZAN_ROAD_SERIAL_DIR}/PtyLine.cpp)
target_include_directories(${ZAN_TEST_TARGET} PRIVATE ${ZAN_ROAD_SERIAL_DIR})
find_library(ZAN_UTIL_LIBRARY util)
if(ZAN_UTIL_LIBRARY)
  target_link_libraries(${ZAN_TEST_TARGET} PRIVATE ${ZAN_UTIL_LIBRARY})
endif()
# What a ThreadSanitizer build cannot see of Qt's own synchronisation.
target_sources(${ZAN_TEST_TARGET} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests/jobs/TsanSuppressions.cpp)
