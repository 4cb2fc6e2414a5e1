# Installation and the Debian package.
#
# An installed jxc keeps its programs in bin/ and the template of a program folder in
# share/jxc/; on first start it makes the user's program folder ($XDG_DATA_HOME/jxc) from that
# template, found relative to its own executable, so the install prefix can be moved. The
# build folder itself is not affected: bin/ there runs on the source tree's template.
#
#   cmake --install build --prefix /opt/jxc
#   scripts/package            (cpack -G DEB in the build folder)

include(GNUInstallDirs)

set(JXC_MAINTAINER "jxc developers <jxc@example.invalid>"
    CACHE STRING "Maintainer named in the Debian package")
# Where packaging/screenshots/main.png (made by packaging/screenshot.sh) is published.
set(JXC_SCREENSHOT_URL "https://example.invalid/jxc/screenshots/main.png"
    CACHE STRING "Public address of the screenshot named in the AppStream metadata")
# The AppStream component id, reverse-DNS as AppStream asks; the desktop entry and the metadata
# are named after it (packaging/<id>.desktop, packaging/<id>.metainfo.xml), and the program
# names its windows' desktop entry by it (app/main.cpp).
set(JXC_APP_ID io.github.jxc.jxc)
set(JXC_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
set(JXC_PACKAGING_BIN_DIR ${CMAKE_BINARY_DIR}/packaging)
set(JXC_DATA_DESTINATION ${CMAKE_INSTALL_DATADIR}/jxc)

install(TARGETS jxc jxcsql RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The program-folder template: the delivered folders and files and the two resource files.
# The sources of the resource files and the placeholders of empty folders stay behind.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/ DESTINATION ${JXC_DATA_DESTINATION}
        PATTERN resourcelibs EXCLUDE PATTERN .gitkeep EXCLUDE)
install(FILES ${CMAKE_BINARY_DIR}/bin/Resuorce.dll ${CMAKE_BINARY_DIR}/bin/ResIntf.dll
        DESTINATION ${JXC_DATA_DESTINATION})

# Desktop entry, icons, AppStream metadata.
install(FILES ${JXC_PACKAGING_DIR}/${JXC_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${JXC_PACKAGING_DIR}/icons/jxc.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 16 24 32 48 64 128 256)
    install(FILES ${JXC_PACKAGING_DIR}/icons/jxc-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME jxc.png)
endforeach()
configure_file(${JXC_PACKAGING_DIR}/${JXC_APP_ID}.metainfo.xml
               ${JXC_PACKAGING_BIN_DIR}/${JXC_APP_ID}.metainfo.xml @ONLY)
install(FILES ${JXC_PACKAGING_BIN_DIR}/${JXC_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Manual pages and the package's documents, compressed as Debian wants them (gzip -n: the
# same bytes on every build).
find_program(JXC_GZIP gzip REQUIRED)
set(compressed)
foreach(page jxc.1 jxcsql.1)
    configure_file(${JXC_PACKAGING_DIR}/man/${page} ${JXC_PACKAGING_BIN_DIR}/${page} @ONLY)
endforeach()
configure_file(${JXC_PACKAGING_DIR}/changelog.Debian ${JXC_PACKAGING_BIN_DIR}/changelog.Debian
               @ONLY)
foreach(file jxc.1 jxcsql.1 changelog.Debian)
    add_custom_command(OUTPUT ${JXC_PACKAGING_BIN_DIR}/${file}.gz
                       COMMAND ${JXC_GZIP} -9n -c ${JXC_PACKAGING_BIN_DIR}/${file}
                               > ${JXC_PACKAGING_BIN_DIR}/${file}.gz
                       DEPENDS ${JXC_PACKAGING_BIN_DIR}/${file} VERBATIM)
    list(APPEND compressed ${JXC_PACKAGING_BIN_DIR}/${file}.gz)
endforeach()
add_custom_target(jxc_package_files ALL DEPENDS ${compressed})
install(FILES ${JXC_PACKAGING_BIN_DIR}/jxc.1.gz ${JXC_PACKAGING_BIN_DIR}/jxcsql.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${JXC_PACKAGING_DIR}/copyright ${JXC_PACKAGING_BIN_DIR}/changelog.Debian.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The Debian package.
set(CPACK_PACKAGE_NAME jxc)
set(CPACK_PACKAGE_VENDOR "jxc developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${JXC_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "purchases, sales and stock of a small shop")
set(CPACK_PACKAGE_DESCRIPTION
    "jxc (商贸进销存管理系统) keeps the purchases, sales, returns and stock of a small
trading business, its customer and supplier balances and fund accounts, with
statistics, printed documents, SMS to customers, users with per-window
permissions and backups. Its windows speak Chinese; all data is kept in one
SQLite file in the user's program folder.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The libraries come from the executables (shlibdeps); the windows' Chinese text needs a
# Chinese font, which no library names, and Qt's own dialogs (buttons, file dialogs, print
# preview) need Qt's Chinese translations; typing Chinese works through an input method.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-wqy-microhei, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "fcitx5-frontend-qt6")
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
include(CPack)

# The package test builds the package from this build folder, so jxc and jxcsql must be built;
# the compressed pages come with the program.
add_dependencies(jxc jxc_package_files)
if(JXC_BUILD_TESTS)
    add_test(NAME package
             COMMAND ${JXC_PACKAGING_DIR}/tests/package_test.sh ${CMAKE_BINARY_DIR}
                     ${CMAKE_CPACK_COMMAND} ${PROJECT_VERSION} ${JXC_APP_ID})
    set_tests_properties(package PROPERTIES LABELS slow TIMEOUT 600)
endif()
