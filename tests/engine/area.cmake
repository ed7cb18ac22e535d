# The report library's running total is checked against the engine's Sum it stands in for.
target_link_libraries(${target} PRIVATE informula_report)
