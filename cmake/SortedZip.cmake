# Run by CPack once it has made the zip: writes it again with its entries in the order of their
# names. CPack adds them in the order the folder lists them, which differs between file systems.
# The entries' times are SOURCE_DATE_EPOCH, which CPackProject.cmake sets.
foreach(package ${CPACK_PACKAGE_FILES})
    if(NOT package MATCHES "\\.zip$")
        continue()
    endif()
    set(unpacked ${package}.entries)
    file(REMOVE_RECURSE ${unpacked})
    file(MAKE_DIRECTORY ${unpacked})
    execute_process(COMMAND ${CPACK_KRC_CMAKE_COMMAND} -E tar xf ${package}
        WORKING_DIRECTORY ${unpacked} COMMAND_ERROR_IS_FATAL ANY)
    file(GLOB_RECURSE entries LIST_DIRECTORIES false RELATIVE ${unpacked} ${unpacked}/*)
    list(SORT entries)
    file(REMOVE ${package})
    execute_process(COMMAND ${CPACK_KRC_CMAKE_COMMAND} -E tar cf ${package} --format=zip -- ${entries}
        WORKING_DIRECTORY ${unpacked} COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE_RECURSE ${unpacked})
endforeach()
