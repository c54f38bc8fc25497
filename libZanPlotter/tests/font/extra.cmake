# The table tool's conversion, to read the generated table back against it.
target_link_libraries(${ZAN_TEST_TARGET} PRIVATE ZanPlotFontConversion)
target_compile_definitions(${ZAN_TEST_TARGET} PRIVATE
  ZAN_HERSHEY_FONT="${ZAN_HERSHEY_FONT}"
  ZAN_PLOTFONT_DIR="${ZAN_PLOTFONT_DIR}")
add_dependencies(${ZAN_TEST_TARGET} ZanPlotFontTable)
