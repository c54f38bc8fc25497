# The table tool's conversion, to read the generated table back against it.
target_sources(${ZAN_TEST_TARGET} PRIVATE
  ${ZAN_PLOTFONT_TOOL_DIR}/HersheyFont.cpp
  ${ZAN_PLOTFONT_TOOL_DIR}/PlotFontTable.cpp)
target_include_directories(${ZAN_TEST_TARGET} PRIVATE ${ZAN_PLOTFONT_TOOL_DIR})
target_compile_definitions(${ZAN_TEST_TARGET} PRIVATE
  ZAN_HERSHEY_FONT="${ZAN_HERSHEY_FONT}"
  ZAN_PLOTFONT_DIR="${ZAN_PLOTFONT_DIR}")
add_dependencies(${ZAN_TEST_TARGET} ZanPlotFontTable)
