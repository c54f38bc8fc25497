# The share benchmark talks to the tests' own loopback share server.
if(TARGET ZanGui_share_bench)
  target_link_libraries(ZanGui_share_bench PRIVATE ZanGuiTestSupport)
endif()
