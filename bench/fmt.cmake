# fmt::format beside the library's Str and Transform in bench_functions. libfmt (Debian's libfmt-dev) is
# used by this benchmark only; without it the comparison rows are left out.
if(NOT TARGET bench_functions)
  return()
endif()
find_package(fmt QUIET)
if(fmt_FOUND)
  target_link_libraries(bench_functions PRIVATE fmt::fmt)
  target_compile_definitions(bench_functions PRIVATE INFORMULA_FMT_PEER=1)
endif()
