# libFuzzer target of the grading frames' JSON readers; not built by default.
# Configure with clang and -DVANTREL_FUZZ=ON, then build ZanFrames_json_fuzz:
#   cmake -S . -B build-fuzz -G Ninja -DCMAKE_C_COMPILER=clang-14 \
#     -DCMAKE_CXX_COMPILER=clang++-14 -DVANTREL_FUZZ=ON -DVANTREL_ASAN=ON
#   build-fuzz/bin/ZanFrames_json_fuzz -max_total_time=60 libZanFrames/tests/data/json
if(VANTREL_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(WARNING "VANTREL_FUZZ needs clang; the frames JSON fuzz target is left out")
  else()
    # Coverage for the fuzzer in the library it drives.
    target_compile_options(ZanFrames PRIVATE -fsanitize=fuzzer-no-link)
    add_executable(ZanFrames_json_fuzz ${CMAKE_CURRENT_SOURCE_DIR}/tests/fuzz/frames_fuzz.cpp)
    target_compile_options(ZanFrames_json_fuzz PRIVATE -fsanitize=fuzzer)
    target_link_options(ZanFrames_json_fuzz PRIVATE -fsanitize=fuzzer)
    target_link_libraries(ZanFrames_json_fuzz PRIVATE ZanFrames)
    set_target_properties(ZanFrames_json_fuzz PROPERTIES AUTOMOC OFF)
  endif()
endif()
