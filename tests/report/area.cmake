# JSON data files are read through the tool's typed JSON, as `informula run` reads them.
target_link_libraries(${target} PRIVATE informula_cli)
