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
else()
    install(TARGETS keldmark-rating RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

if(UNIX AND NOT APPLE)
    install(FILES ${krc_resources}/${KRC_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${krc_resources}/${KRC_APP_ID}.metainfo.xml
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
    # Debian wants these compressed at the highest level and without a time stamp.
    set(krc_changelog ${PROJECT_BINARY_DIR}/changelog.gz)
    set(krc_manual ${PROJECT_BINARY_DIR}/keldmark-rating.1.gz)
    add_custom_command(OUTPUT ${krc_changelog}
        COMMAND gzip -9 -n -c ${krc_resources}/debian/changelog > ${krc_changelog}
        DEPENDS ${krc_resources}/debian/changelog
        VERBATIM)
    add_custom_command(OUTPUT ${krc_manual}
        COMMAND gzip -9 -n -c ${krc_resources}/keldmark-rating.1 > ${krc_manual}
        DEPENDS ${krc_resources}/keldmark-rating.1
        VERBATIM)
    add_custom_target(package_documents ALL DEPENDS ${krc_changelog} ${krc_manual})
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
if(WIN32)
    set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_FILE_NAME}-win64")
    set(CPACK_GENERATOR ZIP)
    # The installer, cpack -G NSIS, from a template of our own in cmake/nsis/: CPack's own asks for
    # administrator rights.
    set(CPACK_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR}/nsis)
    set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/nsis/CPackGenerator.cmake)
    set(CPACK_NSIS_DISPLAY_NAME "${PROJECT_DESCRIPTION}")
    set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY KeldmarkRatingCalculator)
    set(CPACK_NSIS_INSTALLED_ICON_NAME keldmark-rating.exe)
    set(CPACK_NSIS_MUI_ICON ${krc_resources}/keldmark.ico)
    set(CPACK_NSIS_MUI_UNIICON ${krc_resources}/keldmark.ico)
    set(CPACK_NSIS_KRC_COPYRIGHT "Copyright (C) 2026 the Keldmark Rating Project")
    include(CPack)
    return()
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The X11 and Wayland platform plugins are loaded at run time, so no library link names them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_GENERATOR DEB)
include(CPack)
