# The share benchmark talks to the tests' own loopback share server.
if(TARGET ZanGui_share_bench)
  target_sources(ZanGui_share_bench PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests/service/ShareTestServer.cpp)
  target_include_directories(ZanGui_share_bench PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests/service)
endif()
