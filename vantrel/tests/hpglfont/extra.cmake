# These tests read the SHP big font from "Accessories" beside the program:
# an output folder of their own keeps it away from the real program's.
set(_hpglfont_dir ${CMAKE_BINARY_DIR}/tests/hpglfont)
set_target_properties(${ZAN_TEST_TARGET} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${_hpglfont_dir})
add_custom_command(TARGET ${ZAN_TEST_TARGET} POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/data/shp/gbcbig-SHP.shp
    ${_hpglfont_dir}/Accessories/gbcbig-SHP.shp)
