# The written job is read back by the plot engine's own reader.
target_link_libraries(${ZAN_TEST_TARGET} PRIVATE ZanPlotter)
add_dependencies(${ZAN_TEST_TARGET} vantrel_fontfnt)
