# Installs the program with its desktop entry, metainfo and icons, and packages it for Debian; for
# Windows, makes a zip that runs as it is unpacked, and an installer.
include(GNUInstallDirs)

set(krc_resources ${PROJECT_SOURCE_DIR}/resources)

if(WIN32)
    # Qt finds its plugins in the folders next to the program.
    install(TARGETS keldmark-rating RUNTIME DESTINATION .)
    include(${CMAKE_CURRENT_LIST_DIR}/MinGWRuntime.cmake)
    install(FILES $<TARGET_FILE:Qt6::Core> $<TARGET_FILE:Qt6::Gui> $<TARGET_FILE:Qt6::Widgets>
                  ${KRC_MINGW_RUNTIME_DLLS}
        DESTINATION .)
    # The compiler's run-time DLLs come with symbols and debugging sections, most of their size.
    foreach(dll ${KRC_MINGW_RUNTIME_DLLS})
        cmake_path(GET dll FILENAME name)
        install(CODE "execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-unneeded
                          \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${name}\" COMMAND_ERROR_IS_FATAL ANY)")
    endforeach()
    install(FILES $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin> DESTINATION platforms)
    install(FILES $<TARGET_FILE:Qt6::QWindowsVistaStylePlugin> DESTINATION styles)
    set(KRC_QT_SOURCE_VERSION "${Qt6_VERSION}" CACHE STRING "The Qt source the DLLs were built from")
    configure_file(${krc_resources}/windows-readme.txt.in README.txt @ONLY)
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/README.txt DESTINATION .)
    install(FILES /usr/share/common-licenses/LGPL-3 DESTINATION . RENAME LICENSE.LGPL-3.txt)
    install(FILES /usr/share/common-licenses/GPL-3 DESTINATION . RENAME LICENSE.GPL-3.txt)
    install(FILES ${KRC_CARRIED_FONT_LICENSE} DESTINATION .)
else()
    install(TARGETS keldmark-rating RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

if(UNIX AND NOT APPLE)
    install(FILES ${KRC_GENERATED_RESOURCES}/${KRC_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${KRC_GENERATED_RESOURCES}/${KRC_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
    # 32 x 32 is the hand-drawn 16-colour image; the larger sizes are rendered from the vector
    # drawing, so that none of them is an enlargement.
    foreach(side 32 48 64 128 256)
        install(FILES ${krc_resources}/icons/keldmark-${side}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${side}x${side}/apps
            RENAME ${KRC_APP_ID}.png)
    endforeach()
    install(FILES ${krc_resources}/icons/keldmark.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${KRC_APP_ID}.svg)

    set(krc_docdir ${CMAKE_INSTALL_DATADIR}/doc/keldmark-rating)
    install(FILES ${krc_resources}/debian/copyright DESTINATION ${krc_docdir})
    # Debian 13's AppStream wants a homepage, which the project does not have, and its lintian
    # then warns; Debian 12's lintian knows no such warning and takes an override of it for an
    # error.
    cmake_host_system_information(RESULT krc_distribution QUERY DISTRIB_ID DISTRIB_VERSION_ID)
    list(GET krc_distribution 1 krc_distribution_version)
    if(krc_distribution MATCHES "^debian;" AND krc_distribution_version VERSION_GREATER_EQUAL 13)
        install(FILES ${krc_resources}/debian/lintian-overrides
            DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME keldmark-rating)
    endif()
    # Debian wants these compressed at the highest level and without a time stamp.
    set(krc_changelog ${PROJECT_BINARY_DIR}/changelog.gz)
    set(krc_manual ${PROJECT_BINARY_DIR}/keldmark-rating.1.gz)
    add_custom_command(OUTPUT ${krc_changelog}
        COMMAND gzip -9 -n -c ${KRC_GENERATED_RESOURCES}/debian/changelog > ${krc_changelog}
        DEPENDS ${KRC_GENERATED_RESOURCES}/debian/changelog
        VERBATIM)
    add_custom_command(OUTPUT ${krc_manual}
        COMMAND gzip -9 -n -c ${KRC_GENERATED_RESOURCES}/keldmark-rating.1 > ${krc_manual}
        DEPENDS ${KRC_GENERATED_RESOURCES}/keldmark-rating.1
        VERBATIM)
    add_custom_target(package_documents ALL DEPENDS ${krc_changelog} ${krc_manual})
    # An install takes them after any build of the program, also tools/run.sh's, which builds the
    # program alone.
    add_dependencies(keldmark-rating package_documents)
    install(FILES ${krc_changelog} DESTINATION ${krc_docdir})
    install(FILES ${krc_manual} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

set(CPACK_PACKAGE_NAME keldmark-rating)
set(CPACK_PACKAGE_VENDOR "Keldmark Rating Project")
set(CPACK_PACKAGE_CONTACT "Keldmark Rating Project <maintainers@keldmark.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "rating calculator for mercenary units of a tabletop war game")
set(CPACK_PACKAGE_DESCRIPTION
    "A small wizard for players of a tabletop war game about mercenary units.
It asks, page by page, for the unit's average quality, its command value,
its combat record, its transport, its technology and its support, then adds
the six component values into the unit's Keldmark's Rating and gives its
letter grade, A, B, C, D or F. It keeps no files and needs no network.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}")
set(CPACK_STRIP_FILES ON)
# The packages' entries carry the release date, not the time of packaging.
set(krc_cpack_project_file ${PROJECT_BINARY_DIR}/CPackProject.cmake)
file(WRITE ${krc_cpack_project_file} "
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    set(ENV{SOURCE_DATE_EPOCH} ${KRC_SOURCE_DATE_EPOCH})
endif()
")
if(WIN32)
    # The installer's own settings for each generator.
    file(APPEND ${krc_cpack_project_file}
        "include(${CMAKE_CURRENT_LIST_DIR}/nsis/CPackGenerator.cmake)\n")
endif()
set(CPACK_PROJECT_CONFIG_FILE ${krc_cpack_project_file})
if(WIN32)
    set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_FILE_NAME}-win64")
    set(CPACK_GENERATOR ZIP)
    set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/SortedZip.cmake)
    set(CPACK_KRC_CMAKE_COMMAND ${CMAKE_COMMAND})
    # The installer, cpack -G NSIS, from a template of our own in cmake/nsis/: CPack's own asks for
    # administrator rights.
    set(CPACK_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR}/nsis)
    set(CPACK_NSIS_DISPLAY_NAME "${PROJECT_DESCRIPTION}")
    set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY KeldmarkRatingCalculator)
    set(CPACK_NSIS_INSTALLED_ICON_NAME keldmark-rating.exe)
    set(CPACK_NSIS_MUI_ICON ${krc_resources}/keldmark.ico)
    set(CPACK_NSIS_MUI_UNIICON ${krc_resources}/keldmark.ico)
    set(CPACK_NSIS_KRC_COPYRIGHT "Copyright (C) ${KRC_RELEASE_YEAR} the Keldmark Rating Project")
    include(CPack)
    return()
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# A calculator for players, not a game: its menu category is Utility (resources/*.desktop.in).
# (Section games would also want the program in /usr/games.)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# dpkg-shlibdeps names the packages of the libraries the program links. Qt loads its platform plugin
# at run time, so no link names that: its package is added unless it is one of those already.
# (Debian 12 ships the X11 plugin in libqt6gui6; qt6-qpa-plugins holds only the VNC one.)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
function(krc_debian_package_of file out)
    # dpkg knows the files under /usr, not through the /lib link.
    file(REAL_PATH ${file} file)
    execute_process(COMMAND dpkg-query --search ${file}
        OUTPUT_VARIABLE owner OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    string(REGEX REPLACE "^([^:]+):.*" "\\1" owner "${owner}")
    set(${out} ${owner} PARENT_SCOPE)
endfunction()
set(krc_linked_packages)
foreach(library Qt6::Core Qt6::Gui Qt6::Widgets)
    get_target_property(file ${library} LOCATION)
    krc_debian_package_of(${file} owner)
    list(APPEND krc_linked_packages ${owner})
endforeach()
set(krc_added_depends)
foreach(plugin platforms/libqxcb.so)
    krc_debian_package_of(${QT6_INSTALL_PREFIX}/${QT6_INSTALL_PLUGINS}/${plugin} owner)
    if(NOT owner IN_LIST krc_linked_packages)
        list(APPEND krc_added_depends ${owner})
    endif()
endforeach()
# The window is laid out in Liberation Sans (controls/WindowFont.cpp); in the wider face that
# fontconfig gives in its place, text is cut. Debian 13 has it in fonts-liberation, Debian 12 in
# fonts-liberation2 (its fonts-liberation holds version 1), so the first alternative holds on one
# release and the second on the other.
list(APPEND krc_added_depends "fonts-liberation (>= 1:2) | fonts-liberation2")
list(JOIN krc_added_depends ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
# Only suggested: without it Qt runs on Wayland desktops through XWayland, where the window can
# centre itself.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS qt6-wayland)
set(CPACK_GENERATOR DEB)
include(CPack)
