# The plotter specification files that come with the plot module, copied
# to "plotter/specs" of the module folder, where the engine reads them.
file(GLOB ZAN_PLOTTER_SPEC_FILES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/data/specs/*.psp)
set(ZAN_PLOTTER_SPEC_DIR ${ZAN_PLUGIN_DIR}/plot/plotter/specs)
set(ZAN_PLOTTER_SPEC_OUTPUTS)
foreach(spec ${ZAN_PLOTTER_SPEC_FILES})
  get_filename_component(spec_name ${spec} NAME)
  add_custom_command(OUTPUT ${ZAN_PLOTTER_SPEC_DIR}/${spec_name}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ZAN_PLOTTER_SPEC_DIR}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${spec} ${ZAN_PLOTTER_SPEC_DIR}/${spec_name}
    DEPENDS ${spec}
    COMMENT "Plotter specification ${spec_name}")
  list(APPEND ZAN_PLOTTER_SPEC_OUTPUTS ${ZAN_PLOTTER_SPEC_DIR}/${spec_name})
endforeach()
add_custom_target(ZanPlotterSpecs ALL DEPENDS ${ZAN_PLOTTER_SPEC_OUTPUTS})
add_dependencies(ZanPlotter ZanPlotterSpecs)
