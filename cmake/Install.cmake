# SPDX-FileCopyrightText: 2026 The Tessvan developers
# SPDX-License-Identifier: GPL-3.0-or-later
# What `cmake --install` puts where (GNUInstallDirs), and the Debian package CPack makes of it.

set(TESSVAN_HOMEPAGE "https://tessvan.example.org" CACHE STRING
    "The project's web address, shown by software centres (its screenshot lies at /screenshot.png)")
set(TESSVAN_MAINTAINER "The Tessvan developers <maintainers@tessvan.example.org>" CACHE STRING
    "Name and address of the Debian package's maintainer")

# Directories in the package and in a prefix are 0755 whatever the umask says.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(TESSVAN_APP_ID org.tessvan.tessvan)
set(PKG ${CMAKE_SOURCE_DIR}/packaging)
set(GEN ${CMAKE_BINARY_DIR}/packaging)

configure_file(${PKG}/${TESSVAN_APP_ID}.metainfo.xml.in ${GEN}/${TESSVAN_APP_ID}.metainfo.xml @ONLY)
configure_file(${PKG}/tessvan.6.in ${GEN}/tessvan.6 @ONLY)
configure_file(${PKG}/changelog.in ${GEN}/changelog @ONLY)
# Manual pages and changelogs are shipped compressed, without a time stamp or a name inside.
foreach(doc tessvan.6 changelog)
  add_custom_command(OUTPUT ${GEN}/${doc}.gz
                     COMMAND gzip -9nc ${GEN}/${doc} > ${GEN}/${doc}.gz
                     DEPENDS ${GEN}/${doc} VERBATIM)
endforeach()
add_custom_target(tessvan_install_files DEPENDS ${GEN}/tessvan.6.gz ${GEN}/changelog.gz)
add_dependencies(tessvan tessvan_install_files)

install(TARGETS tessvan RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The sound module is the program's own, not a library for others: a folder of its own,
# no version in its name, not executable.
install(TARGETS tessvan_sound LIBRARY DESTINATION ${TESSVAN_MODULE_DIR}
        PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/level ${CMAKE_SOURCE_DIR}/data/sound
                  ${CMAKE_SOURCE_DIR}/data/music ${CMAKE_SOURCE_DIR}/data/backmap
        DESTINATION ${CMAKE_INSTALL_DATADIR}/tessvan)
install(FILES ${PKG}/${TESSVAN_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${GEN}/${TESSVAN_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 16 24 32 48 64 128 256)
  install(FILES ${PKG}/icons/${size}.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${TESSVAN_APP_ID}.png)
endforeach()
install(FILES ${GEN}/tessvan.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${PKG}/copyright ${GEN}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tessvan)

# --- the Debian package: cpack -G DEB in the build directory ---------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tessvan)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CONTACT "${TESSVAN_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "snake game: steer the creature, eat the balls, pass the levels")
set(CPACK_PACKAGE_DESCRIPTION
    "Tessvan is a single-player snake game. You steer a creature across a walled
board with the arrow keys and eat coloured balls: every ball makes it one
segment longer, every tenth ball passes a level and every thirtieth gives an
extra life. Ten levels, four speeds, effect sounds over looping music.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${TESSVAN_HOMEPAGE}")
# Libraries come from what the program and its sound module link; the music's sound font and the Chinese
# text's font are data the program looks up by name.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "timgm6mb-soundfont | sf2-soundfont-gm, fonts-wqy-microhei | fonts-noto-cjk")
include(CPack)
