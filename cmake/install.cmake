# What `cmake --install` puts in place: the static libraries, the public headers (the generated version
# header among them), the CMake package (find_package(informula), targets informula::values,
# informula::barcode, informula::engine, informula::report, informula::informula) and informula.pc for pkg-config.
include(CMakePackageConfigHelpers)

set(INFORMULA_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/informula)

install(TARGETS informula_values informula_barcode informula_functions informula_engine informula_report
                informula_core
        EXPORT informulaTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/informula DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
        FILES_MATCHING PATTERN "*.h")
install(FILES ${PROJECT_BINARY_DIR}/include/informula/version.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/informula)
install(EXPORT informulaTargets NAMESPACE informula:: DESTINATION ${INFORMULA_CMAKE_DIR})

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/informulaConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/informulaConfig.cmake
                              INSTALL_DESTINATION ${INFORMULA_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/informulaConfigVersion.cmake
                                 COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/informulaConfig.cmake ${PROJECT_BINARY_DIR}/informulaConfigVersion.cmake
        DESTINATION ${INFORMULA_CMAKE_DIR})

file(RELATIVE_PATH INFORMULA_PC_UP /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
configure_file(${CMAKE_CURRENT_LIST_DIR}/informula.pc.in ${PROJECT_BINARY_DIR}/informula.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/informula.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
