# Installs the program with its desktop entry, metainfo and icons, and packages it for Debian.
include(GNUInstallDirs)

set(krc_resources ${PROJECT_SOURCE_DIR}/resources)

install(TARGETS keldmark-rating RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

if(UNIX AND NOT APPLE)
    install(FILES ${krc_resources}/${KRC_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${krc_resources}/${KRC_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
    foreach(side 32 64 128 256)
        install(FILES ${krc_resources}/icons/keldmark-${side}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${side}x${side}/apps
            RENAME ${KRC_APP_ID}.png)
    endforeach()
endif()

set(CPACK_PACKAGE_NAME keldmark-rating)
set(CPACK_PACKAGE_VENDOR "Keldmark Rating Project")
set(CPACK_PACKAGE_CONTACT "Keldmark Rating Project <maintainers@keldmark.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Works out the rating of a mercenary unit for a tabletop war game")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The X11 and Wayland platform plugins are loaded at run time, so no library link names them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_GENERATOR DEB)
include(CPack)
