# The stroke font for HPGL labels, generated from Debian's Hershey fonts
# into the program's folder, with the data's acknowledgement beside it.
# ZAN_HERSHEY_FONT and the Hershey reader come from the top-level tools/.
add_executable(fontfnt_maker ${CMAKE_CURRENT_SOURCE_DIR}/tools/fontfnt/FontFntMaker.cpp)
target_link_libraries(fontfnt_maker PRIVATE ZanHersheyReader)
set_target_properties(fontfnt_maker PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
set_target_properties(fontfnt_maker PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
add_custom_command(
  OUTPUT ${ZAN_BIN_DIR}/font.fnt ${ZAN_BIN_DIR}/font.fnt.ACKNOWLEDGEMENT.txt
  COMMAND fontfnt_maker ${ZAN_HERSHEY_FONT} ${ZAN_BIN_DIR}/font.fnt
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_SOURCE_DIR}/data/HERSHEY-FONTS-ACKNOWLEDGEMENT.txt
          ${ZAN_BIN_DIR}/font.fnt.ACKNOWLEDGEMENT.txt
  DEPENDS fontfnt_maker ${ZAN_HERSHEY_FONT} ${CMAKE_CURRENT_SOURCE_DIR}/data/HERSHEY-FONTS-ACKNOWLEDGEMENT.txt
  COMMENT "Generating the stroke font font.fnt"
  VERBATIM)
add_custom_target(vantrel_fontfnt ALL DEPENDS ${ZAN_BIN_DIR}/font.fnt)
add_dependencies(vantrel vantrel_fontfnt)
# The HPGL benchmark draws labels with it: without it its figures measure
# another drawing.
if(TARGET vantrel_hpgl_bench)
  add_dependencies(vantrel_hpgl_bench vantrel_fontfnt)
endif()
