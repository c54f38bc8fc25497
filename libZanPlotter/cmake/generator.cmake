# The default generator's preference form is shared by the pages of other
# makes, whose sources live in other folders.
set_property(TARGET ZanPlotter APPEND PROPERTY AUTOUIC_SEARCH_PATHS
  ${CMAKE_CURRENT_SOURCE_DIR}/src/Device/Plotter/Generator/Default)
