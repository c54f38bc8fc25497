# The JSON model's headers are included by their own names.
target_include_directories(ZanGui PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/src/Json)
