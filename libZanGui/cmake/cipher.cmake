# The Blowfish initial tables are the hexadecimal digits of pi, computed at
# build time by a small host program instead of being typed in.
add_executable(ZanGuiBlowFishPiTables ${CMAKE_CURRENT_SOURCE_DIR}/tools/BlowFishPiTables.cpp)
set_target_properties(ZanGuiBlowFishPiTables PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/tools AUTOMOC OFF)
set(ZAN_BF_TABLES ${CMAKE_CURRENT_BINARY_DIR}/generated/BlowFishTables.cpp)
add_custom_command(OUTPUT ${ZAN_BF_TABLES}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/generated
  COMMAND ZanGuiBlowFishPiTables ${ZAN_BF_TABLES}
  DEPENDS ZanGuiBlowFishPiTables
  COMMENT "Computing the Blowfish tables from the digits of pi"
  VERBATIM)
set_source_files_properties(${ZAN_BF_TABLES} PROPERTIES GENERATED TRUE SKIP_AUTOMOC ON)
target_sources(ZanGui PRIVATE ${ZAN_BF_TABLES})
