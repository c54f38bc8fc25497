# The stroke-font table of the plot engine, PLOTFNT.TBL, converted from the
# Hershey vector fonts and written, with their acknowledgement beside it,
# into the "fonts" folder of the plot module folder.
# ZAN_HERSHEY_FONT and the Hershey reader come from the top-level tools/.
set(ZAN_PLOTFONT_TOOL_DIR ${CMAKE_CURRENT_SOURCE_DIR}/tools/plotfont)
# The conversion, shared by the tool and the test that reads the table back;
# included as "plotfont/...".
add_library(ZanPlotFontConversion STATIC
  ${ZAN_PLOTFONT_TOOL_DIR}/PlotFontTable.cpp ${ZAN_PLOTFONT_TOOL_DIR}/PlotFontTable.h)
target_include_directories(ZanPlotFontConversion PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/tools)
target_link_libraries(ZanPlotFontConversion PUBLIC ZanHersheyReader)
set_target_properties(ZanPlotFontConversion PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
add_executable(plotfont ${ZAN_PLOTFONT_TOOL_DIR}/main.cpp)
target_link_libraries(plotfont PRIVATE ZanPlotFontConversion)
set_target_properties(plotfont PROPERTIES
  AUTOMOC OFF AUTOUIC OFF AUTORCC OFF
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)

set(ZAN_PLOTFONT_DIR ${ZAN_PLUGIN_DIR}/plot/fonts)
set(ZAN_PLOTFONT_TABLE ${ZAN_PLOTFONT_DIR}/PLOTFNT.TBL)
set(ZAN_PLOTFONT_ACK ${ZAN_PLOTFONT_DIR}/PLOTFNT-ACKNOWLEDGEMENT.txt)
add_custom_command(
  OUTPUT ${ZAN_PLOTFONT_TABLE} ${ZAN_PLOTFONT_ACK}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ZAN_PLOTFONT_DIR}
  COMMAND plotfont ${ZAN_HERSHEY_FONT} ${ZAN_PLOTFONT_TABLE}
  COMMAND ${CMAKE_COMMAND} -E copy ${ZAN_PLOTFONT_TOOL_DIR}/PLOTFNT-ACKNOWLEDGEMENT.txt ${ZAN_PLOTFONT_ACK}
  DEPENDS plotfont ${ZAN_HERSHEY_FONT} ${ZAN_PLOTFONT_TOOL_DIR}/PLOTFNT-ACKNOWLEDGEMENT.txt
  COMMENT "Converting the Hershey font into PLOTFNT.TBL"
  VERBATIM)
add_custom_target(ZanPlotFontTable ALL DEPENDS ${ZAN_PLOTFONT_TABLE} ${ZAN_PLOTFONT_ACK})
add_dependencies(ZanPlotter ZanPlotFontTable)
