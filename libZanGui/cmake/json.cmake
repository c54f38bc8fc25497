# A libFuzzer target for the JSON readers, only on request with clang
# (cmake -DCMAKE_CXX_COMPILER=clang++ -DVANTREL_FUZZ=ON); it compiles the
# JSON sources itself so the fuzzer instruments all of them. Its seeds:
#   build-fuzz/bin/ZanGui_json_fuzz -timeout=1 libZanGui/tests/data/json/fuzz
if(VANTREL_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  file(GLOB ZAN_JSON_FUZZ_SRCS ${CMAKE_CURRENT_SOURCE_DIR}/src/Json/*.cpp)
  add_executable(ZanGui_json_fuzz ${CMAKE_CURRENT_SOURCE_DIR}/tests/fuzz/json_fuzz.cpp ${ZAN_JSON_FUZZ_SRCS})
  target_include_directories(ZanGui_json_fuzz PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
  target_compile_options(ZanGui_json_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(ZanGui_json_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(ZanGui_json_fuzz PRIVATE Qt5::Core)
  set_target_properties(ZanGui_json_fuzz PROPERTIES AUTOMOC OFF)
endif()
