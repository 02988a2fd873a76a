# Finds the DLLs of the MinGW compiler's run-time, which the program and Qt load at start-up.
include_guard(GLOBAL)
set(krc_runtime_dlls)
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
        OUTPUT_VARIABLE krc_dll OUTPUT_STRIP_TRAILING_WHITESPACE)
    # An unknown name comes back as it was given.
    if(NOT IS_ABSOLUTE "${krc_dll}" OR NOT EXISTS "${krc_dll}")
        message(FATAL_ERROR "${CMAKE_CXX_COMPILER} does not know ${dll}")
    endif()
    file(REAL_PATH "${krc_dll}" krc_dll)
    list(APPEND krc_runtime_dlls ${krc_dll})
endforeach()
set(KRC_MINGW_RUNTIME_DLLS ${krc_runtime_dlls} CACHE INTERNAL "")
