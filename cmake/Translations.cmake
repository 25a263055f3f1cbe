# SPDX-FileCopyrightText: 2026 The Tessvan developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The translations: every translations/tessvan_<code>.ts is compiled by Qt's lrelease
# into a .qm file, and the .qm files are built into the program (TranslationFiles.cpp),
# so a moved or uninstalled program shows them as well. Adding a language is adding its
# .ts file.
find_program(TESSVAN_LRELEASE NAMES lrelease lrelease-qt6
             HINTS ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS} /usr/lib/qt6/bin /usr/lib/qt6/libexec
             DOC "Qt's lrelease (Debian: qt6-l10n-tools)")
find_program(TESSVAN_LUPDATE NAMES lupdate lupdate-qt6
             HINTS ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS} /usr/lib/qt6/bin /usr/lib/qt6/libexec
             DOC "Qt's lupdate (Debian: qt6-l10n-tools)")
if(NOT TESSVAN_LRELEASE)
  message(FATAL_ERROR "Qt's lrelease is missing: install qt6-l10n-tools (scripts/setup.sh does)")
endif()

file(GLOB TESSVAN_TS_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/translations/tessvan_*.ts)
set(TESSVAN_QM_FILES "")
foreach(ts ${TESSVAN_TS_FILES})
  get_filename_component(name ${ts} NAME_WE)
  set(qm ${CMAKE_BINARY_DIR}/translations/${name}.qm)
  add_custom_command(OUTPUT ${qm}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/translations
                     COMMAND ${TESSVAN_LRELEASE} -silent ${ts} -qm ${qm}
                     DEPENDS ${ts} VERBATIM)
  list(APPEND TESSVAN_QM_FILES ${qm})
endforeach()

set(TESSVAN_TRANSLATION_SOURCE ${CMAKE_BINARY_DIR}/generated/TranslationFiles.cpp)
add_custom_command(OUTPUT ${TESSVAN_TRANSLATION_SOURCE}
                   COMMAND ${CMAKE_COMMAND} "-DOUT=${TESSVAN_TRANSLATION_SOURCE}" "-DQM_FILES=${TESSVAN_QM_FILES}"
                           -P ${CMAKE_SOURCE_DIR}/cmake/EmbedTranslations.cmake
                   DEPENDS ${TESSVAN_QM_FILES} ${CMAKE_SOURCE_DIR}/cmake/EmbedTranslations.cmake VERBATIM)
