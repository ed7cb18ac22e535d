target_link_libraries(${target} PRIVATE informula_selftest)
add_dependencies(${target} test_hash_merge_variables_semantics)
