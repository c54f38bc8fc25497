target_link_libraries(${ZAN_TEST_TARGET} PRIVATE Qt5::SerialPort Qt5::Widgets)
