# Test folders that need the GUI application object link these objects
# (target_link_libraries(${ZAN_TEST_TARGET} PRIVATE ZanGuiTestApplication)
# in their extra.cmake); they replace the harness's bare core application.
if(VANTREL_TESTS)
  add_library(ZanGuiTestApplication OBJECT ${CMAKE_CURRENT_SOURCE_DIR}/tests/support/GuiTestApplication.cpp)
  target_link_libraries(ZanGuiTestApplication PUBLIC ZanGui ZanTestSupport)
  target_include_directories(ZanGuiTestApplication PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/tests/support)
endif()
