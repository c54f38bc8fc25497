target_link_libraries(${ZAN_TEST_TARGET} PRIVATE ZanGuiTestApplication)
# Real tool and key modules for the loaders, in a plug-ins folder of their
# own whose "modules" folder the tests point the core at.
set(ZAN_FAKE_PLUGINS ${CMAKE_CURRENT_BINARY_DIR}/layout_plugins)
foreach(kind Tool Key)
  add_library(ZanGuiFake${kind}Module MODULE ${CMAKE_CURRENT_SOURCE_DIR}/tests/layout/fakemodules/Fake${kind}Module.cpp)
  target_link_libraries(ZanGuiFake${kind}Module PRIVATE ZanGui)
  set_target_properties(ZanGuiFake${kind}Module PROPERTIES
    PREFIX "" OUTPUT_NAME fake${kind}s LIBRARY_OUTPUT_DIRECTORY ${ZAN_FAKE_PLUGINS}/modules)
  add_dependencies(${ZAN_TEST_TARGET} ZanGuiFake${kind}Module)
endforeach()
target_compile_definitions(${ZAN_TEST_TARGET} PRIVATE ZAN_FAKE_PLUGINS="${ZAN_FAKE_PLUGINS}")
