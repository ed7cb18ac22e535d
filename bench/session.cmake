# bench_session drives the built `informula session` through pipes, with the tests' child-process client
# and request mix.
if(NOT TARGET bench_session)
  return()
endif()
target_include_directories(bench_session PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_compile_definitions(bench_session PRIVATE INFORMULA_BIN_DIR="${CMAKE_RUNTIME_OUTPUT_DIRECTORY}")
add_dependencies(bench_session informula)
