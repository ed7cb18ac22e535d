# The formula engine beside muparser (libmuparser-dev), in the same bench_engine run, when it is installed.
find_package(PkgConfig QUIET)
if(PkgConfig_FOUND)
  pkg_check_modules(PEER_MUPARSER QUIET IMPORTED_TARGET muparser)
endif()
if(PEER_MUPARSER_FOUND)
  target_sources(bench_engine PRIVATE bench_engine_peers.cpp)
  target_link_libraries(bench_engine PRIVATE PkgConfig::PEER_MUPARSER)
  message(STATUS "engine peer benchmarks: muparser found")
else()
  message(STATUS "engine peer benchmarks: skipped (need muparser)")
endif()

# Side-by-side benchmarks of the barcode encoders against the C/C++ barcode libraries packaged in Debian
# (libqrencode-dev, libzint-dev, libdmtx-dev, libzxing-dev), run in one process on the same inputs.
# Optional: the peers are installed by `INFORMULA_WITH_PEERS=1 scripts/install-deps`; without them these
# targets stay out of the default build and this file configures cleanly.
set(INFORMULA_PEER_BENCHES bench_barcode_peers bench_qr_standard bench_datamatrix_standard)

find_package(PkgConfig QUIET)
if(PkgConfig_FOUND)
  pkg_check_modules(PEER_QRENCODE QUIET IMPORTED_TARGET libqrencode)
  pkg_check_modules(PEER_DMTX QUIET IMPORTED_TARGET libdmtx)
endif()
find_path(PEER_ZINT_INCLUDE_DIR zint.h)
find_library(PEER_ZINT_LIBRARY zint)
find_package(ZXing CONFIG QUIET)

if(PEER_QRENCODE_FOUND AND PEER_DMTX_FOUND AND PEER_ZINT_INCLUDE_DIR AND PEER_ZINT_LIBRARY AND TARGET ZXing::ZXing)
  foreach(bench ${INFORMULA_PEER_BENCHES})
    target_include_directories(${bench} PRIVATE ${PEER_ZINT_INCLUDE_DIR})
    target_link_libraries(${bench} PRIVATE PkgConfig::PEER_QRENCODE PkgConfig::PEER_DMTX ${PEER_ZINT_LIBRARY}
                          ZXing::ZXing)
    target_compile_definitions(${bench} PRIVATE INFORMULA_BARCODE_PEERS=1)
  endforeach()
  message(STATUS "barcode peer benchmarks: libqrencode, zint, libdmtx and zxing-cpp found")
else()
  foreach(bench ${INFORMULA_PEER_BENCHES})
    set_target_properties(${bench} PROPERTIES EXCLUDE_FROM_ALL TRUE)
  endforeach()
  message(STATUS "barcode peer benchmarks: skipped (need libqrencode, zint, libdmtx and zxing-cpp)")
endif()
