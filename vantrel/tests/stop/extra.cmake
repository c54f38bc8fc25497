# The window's job table and the program's stop in front of the engine's own
# job queues.
target_link_libraries(${ZAN_TEST_TARGET} PRIVATE ZanPlotter ZanPlotterTestSupport)
