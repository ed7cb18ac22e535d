target_link_libraries(${target} PRIVATE informula_cli)
add_dependencies(${target} informula)
