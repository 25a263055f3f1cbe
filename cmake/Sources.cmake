# SPDX-FileCopyrightText: 2026 The Tessvan developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The sources the desktop build (CMakeLists.txt) and the web build (cmake/Web.cmake)
# share, found by folder so that a new file reaches both:
#   TESSVAN_PLATFORM_CORE_SOURCES  the platform's core: no window system in it
#   TESSVAN_GAME_SOURCES           the game and its resources, without the program's main
# and what of them only the desktop builds, each for its reason:
#   TESSVAN_DESKTOP_ONLY_CORE      the multimedia services over the desktop's sound module
#                                  (the page plays sound itself: web/sound_web.cpp), that
#                                  module's loader and sound font, and the GIF and PNG
#                                  writer (giflib)
#   TESSVAN_DESKTOP_ONLY_GAME      rendering a replay into pictures (--render)
file(GLOB TESSVAN_PLATFORM_CORE_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/src/platform/backend/*.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/win/*.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/afx/*.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/port/*.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/replay/*.cpp)
set(TESSVAN_DESKTOP_ONLY_CORE win/mmsystem.cpp win/mmsystem_mci.cpp win/mmsystem_sound.cpp
    port/sound_loader.cpp port/soundfont.cpp replay/picture_output.cpp)
list(TRANSFORM TESSVAN_DESKTOP_ONLY_CORE PREPEND ${CMAKE_SOURCE_DIR}/src/platform/)

file(GLOB TESSVAN_GAME_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/src/*.cpp
  ${CMAKE_SOURCE_DIR}/src/MCI/*.cpp
  ${CMAKE_SOURCE_DIR}/src/jpeg/*.cpp
  ${CMAKE_SOURCE_DIR}/src/res/*.cpp)
list(FILTER TESSVAN_GAME_SOURCES EXCLUDE REGEX "/src/main\\.cpp$")
set(TESSVAN_DESKTOP_ONLY_GAME ${CMAKE_SOURCE_DIR}/src/ReplayRender.cpp)
