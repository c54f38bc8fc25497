# The stroke-font table of the plot engine, PLOTFNT.TBL, converted from the
# Hershey vector fonts and written, with their acknowledgement beside it,
# into the "fonts" folder of the plot module folder.
find_file(ZAN_HERSHEY_FONT futural.jhf PATHS /usr/share/hershey-fonts NO_DEFAULT_PATH)
if(NOT ZAN_HERSHEY_FONT)
  message(FATAL_ERROR "futural.jhf not found: install the Debian package hershey-fonts-data")
endif()

set(ZAN_PLOTFONT_TOOL_DIR ${CMAKE_CURRENT_SOURCE_DIR}/tools/plotfont)
add_executable(plotfont
  ${ZAN_PLOTFONT_TOOL_DIR}/main.cpp
  ${ZAN_PLOTFONT_TOOL_DIR}/HersheyFont.cpp
  ${ZAN_PLOTFONT_TOOL_DIR}/PlotFontTable.cpp)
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
