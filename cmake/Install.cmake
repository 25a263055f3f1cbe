# SPDX-FileCopyrightText: 2026 The Tessvan developers
# SPDX-License-Identifier: GPL-3.0-or-later
# What `cmake --install` puts where (GNUInstallDirs); debian/ packages the same install.

# Directories in the package and in a prefix are 0755 whatever the umask says.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(TESSVAN_APP_ID org.tessvan.tessvan)
set(PKG ${CMAKE_SOURCE_DIR}/packaging)
set(GEN ${CMAKE_BINARY_DIR}/packaging)

configure_file(${PKG}/${TESSVAN_APP_ID}.metainfo.xml.in ${GEN}/${TESSVAN_APP_ID}.metainfo.xml @ONLY)
configure_file(${PKG}/tessvan.6.in ${GEN}/tessvan.6 @ONLY)
# The manual page is shipped compressed, without a time stamp or a name inside.
add_custom_command(OUTPUT ${GEN}/tessvan.6.gz
                   COMMAND gzip -9nc ${GEN}/tessvan.6 > ${GEN}/tessvan.6.gz
                   DEPENDS ${GEN}/tessvan.6 VERBATIM)
add_custom_target(tessvan_install_files DEPENDS ${GEN}/tessvan.6.gz)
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
install(FILES ${CMAKE_SOURCE_DIR}/debian/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tessvan)
