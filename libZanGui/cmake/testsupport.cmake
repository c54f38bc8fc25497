# Test folders that need the GUI application object link these objects
# (target_link_libraries(${ZAN_TEST_TARGET} PRIVATE ZanGuiTestApplication)
# in their extra.cmake); they replace the harness's bare core application.
# Objects, not an archive: the harness's default is a weak symbol, which an
# archive member would never be pulled in to replace.
if(VANTREL_TESTS)
  add_library(ZanGuiTestApplication OBJECT ${CMAKE_CURRENT_SOURCE_DIR}/testsupport/GuiTestApplication.cpp)
  target_link_libraries(ZanGuiTestApplication PUBLIC ZanGui ZanTestSupport)
endif()
