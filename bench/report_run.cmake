# bench_report_run drives a whole `informula run`: the report library, and the command line's typed JSON.
# Without the command-line tool it is left out of the build.
if(NOT TARGET bench_report_run)
  return()
endif()
if(TARGET informula_report AND TARGET informula_cli)
  target_link_libraries(bench_report_run PRIVATE informula_report informula_cli)
else()
  set_target_properties(bench_report_run PROPERTIES EXCLUDE_FROM_ALL ON)
endif()
