# A process of its own that never finds a plot engine.
target_link_libraries(${ZAN_TEST_TARGET} PRIVATE ZanGuiTestApplication)
