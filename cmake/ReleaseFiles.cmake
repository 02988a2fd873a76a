# Writes the files that carry the title, the version and the release date: the title and the
# version from resources/app-info.env (through project()), the date from SOURCE_DATE_EPOCH, else the
# last commit's time, else a fixed time for a source tree without git.
# Sets KRC_SOURCE_DATE_EPOCH and KRC_GENERATED_RESOURCES, the folder of the files written, also in
# the parent scope.
set(krc_fallback_epoch 1797336000) # 2026-12-15 12:00 UTC
if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(KRC_SOURCE_DATE_EPOCH $ENV{SOURCE_DATE_EPOCH})
else()
    find_package(Git QUIET)
    if(GIT_FOUND)
        execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct
            WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
            OUTPUT_VARIABLE KRC_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
            RESULT_VARIABLE krc_git_result ERROR_QUIET)
    endif()
    if(NOT GIT_FOUND OR NOT krc_git_result EQUAL 0 OR NOT KRC_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
        set(KRC_SOURCE_DATE_EPOCH ${krc_fallback_epoch})
    endif()
endif()
# A new commit must configure again to pick up its date.
if(GIT_FOUND AND krc_git_result EQUAL 0)
    execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --absolute-git-dir
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
        OUTPUT_VARIABLE krc_git_dir OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(EXISTS ${krc_git_dir}/logs/HEAD)
        set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
            ${krc_git_dir}/logs/HEAD)
    endif()
endif()

# string(TIMESTAMP) formats SOURCE_DATE_EPOCH when it is set.
set(krc_saved_epoch "$ENV{SOURCE_DATE_EPOCH}")
set(ENV{SOURCE_DATE_EPOCH} ${KRC_SOURCE_DATE_EPOCH})
string(TIMESTAMP KRC_RELEASE_DATE "%Y-%m-%d" UTC)
string(TIMESTAMP KRC_RELEASE_YEAR "%Y" UTC)
string(TIMESTAMP KRC_RELEASE_MONTH "%B %Y" UTC)
string(TIMESTAMP KRC_RELEASE_TIME_RFC2822 "%a, %d %b %Y %H:%M:%S +0000" UTC)
set(ENV{SOURCE_DATE_EPOCH} "${krc_saved_epoch}")

set(KRC_GENERATED_RESOURCES ${PROJECT_BINARY_DIR}/resources)
set(krc_templates
    keldmark.rc
    ${KRC_APP_ID}.desktop
    ${KRC_APP_ID}.metainfo.xml
    keldmark-rating.1
    debian/changelog)
foreach(file ${krc_templates})
    configure_file(${PROJECT_SOURCE_DIR}/resources/${file}.in ${KRC_GENERATED_RESOURCES}/${file} @ONLY)
endforeach()
set(KRC_SOURCE_DATE_EPOCH ${KRC_SOURCE_DATE_EPOCH} PARENT_SCOPE)
set(KRC_GENERATED_RESOURCES ${KRC_GENERATED_RESOURCES} PARENT_SCOPE)

# The commands the build runs, Qt's resource compiler among them, stamp their output with this date
# instead of the source files' times, which a clone sets to the time of checkout.
set_property(GLOBAL PROPERTY RULE_LAUNCH_CUSTOM
    "${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${KRC_SOURCE_DATE_EPOCH}")
