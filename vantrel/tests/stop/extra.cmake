# The window's job table and the program's stop in front of the engine's own
# job queues; the engine's test support whole, for its thread checker's
# list of what it cannot see of Qt.
target_link_libraries(${ZAN_TEST_TARGET} PRIVATE ZanPlotter "$<LINK_LIBRARY:WHOLE_ARCHIVE,ZanPlotterTestSupport>")
