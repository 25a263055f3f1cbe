# SPDX-FileCopyrightText: 2026 The Tessvan developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The web build (emscripten): the same game library over the platform layer's neutral
# sources and its web backend (src/platform/web), linked to tessvan.js + tessvan.wasm
# with the game's data and the glyph atlas packed in tessvan.data. No Qt, no SDL.
# scripts/web.sh configures it with the JPEG library built for WebAssembly and the atlas.

set(TESSVAN_WEB_JPEG_DIR "" CACHE PATH "libjpeg-turbo built for WebAssembly (include/ and lib/libjpeg.a)")
set(TESSVAN_WEB_ATLAS "" CACHE FILEPATH "The glyph atlas made by glyph_atlas on the desktop")
if(NOT EXISTS "${TESSVAN_WEB_JPEG_DIR}/lib/libjpeg.a" OR NOT EXISTS "${TESSVAN_WEB_ATLAS}")
  message(FATAL_ERROR "the web build needs TESSVAN_WEB_JPEG_DIR and TESSVAN_WEB_ATLAS: use scripts/web.sh")
endif()

# Wasm SIMD stands in for the SSE2 paths of the blits and the scaling. Bulk memory turns
# the program's memcpy and memset into single instructions: the restoring of a frame's
# changed tiles is many short row copies, which otherwise go through a byte loop.
add_compile_options(-msimd128 -msse2 -mbulk-memory -Wall -Wextra)

# The platform: its core (cmake/Sources.cmake) less what only the desktop builds, and the
# web backend.
set(WEB_CORE_SOURCES ${TESSVAN_PLATFORM_CORE_SOURCES})
list(REMOVE_ITEM WEB_CORE_SOURCES ${TESSVAN_DESKTOP_ONLY_CORE})
file(GLOB WEB_BACKEND_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/web/*.cpp)
list(FILTER WEB_BACKEND_SOURCES EXCLUDE REGEX "/main_web\\.cpp$")
add_library(tessvan_platform STATIC ${WEB_CORE_SOURCES} ${WEB_BACKEND_SOURCES})
target_include_directories(tessvan_platform PUBLIC ${CMAKE_SOURCE_DIR}/src)

include(${CMAKE_SOURCE_DIR}/cmake/EmbedResources.cmake)
file(GLOB RES_BITMAPS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/res/bitmaps/*.bmp)
file(GLOB RES_ICONS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/res/icon/*.png)
tessvan_embed_resources(${CMAKE_BINARY_DIR}/generated/EmbeddedResources.cpp "${RES_BITMAPS}" "${RES_ICONS}")

# The game: what the desktop program links, without its GIF and PNG output.
set(WEB_GAME_SOURCES ${TESSVAN_GAME_SOURCES})
list(REMOVE_ITEM WEB_GAME_SOURCES ${TESSVAN_DESKTOP_ONLY_GAME})
add_library(tessvan_game STATIC ${WEB_GAME_SOURCES} ${CMAKE_BINARY_DIR}/generated/EmbeddedResources.cpp)
target_include_directories(tessvan_game PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_include_directories(tessvan_game PRIVATE ${TESSVAN_WEB_JPEG_DIR}/include)
target_link_libraries(tessvan_game PUBLIC tessvan_platform ${TESSVAN_WEB_JPEG_DIR}/lib/libjpeg.a)

add_executable(tessvan ${CMAKE_SOURCE_DIR}/src/platform/web/main_web.cpp)
target_link_libraries(tessvan PRIVATE tessvan_game)
target_compile_definitions(tessvan PRIVATE TESSVAN_VERSION="${PROJECT_VERSION}")
set_target_properties(tessvan PROPERTIES SUFFIX ".js"
                      LINK_DEPENDS "${CMAKE_SOURCE_DIR}/src/platform/web/exports.js;${CMAKE_BINARY_DIR}/no-asyncify.json")
set(WEB_EXPORTS _main _malloc _free _tessvan_command _tessvan_command_enabled _tessvan_key _tessvan_keydown
    _tessvan_focus _tessvan_play_replay _tessvan_music_ended _tessvan_render_replay _tessvan_render_final)
list(JOIN WEB_EXPORTS "," WEB_EXPORT_LIST)
# The functions Asyncify leaves uninstrumented (cmake/WebNoAsyncify.txt), as the JSON list
# the linker reads.
file(STRINGS ${CMAKE_SOURCE_DIR}/cmake/WebNoAsyncify.txt WEB_NO_ASYNCIFY REGEX "^[^#]")
list(TRANSFORM WEB_NO_ASYNCIFY REPLACE "(.+)" "\"\\1\"")
list(JOIN WEB_NO_ASYNCIFY "," WEB_NO_ASYNCIFY_JSON)
file(WRITE ${CMAKE_BINARY_DIR}/no-asyncify.json "[${WEB_NO_ASYNCIFY_JSON}]\n")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/cmake/WebNoAsyncify.txt)
target_link_options(tessvan PRIVATE
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536 -sASYNCIFY_REMOVE=@${CMAKE_BINARY_DIR}/no-asyncify.json
  -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web
  "SHELL:--post-js ${CMAKE_SOURCE_DIR}/src/platform/web/exports.js"
  -sEXPORTED_FUNCTIONS=[${WEB_EXPORT_LIST}]
  -sEXPORTED_RUNTIME_METHODS=[ccall,cwrap,UTF8ToString,HEAPU8,HEAPU32]
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/data/level@/data/level"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/data/sound@/data/sound"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/data/music@/data/music"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/data/backmap@/data/backmap"
  "SHELL:--preload-file ${TESSVAN_WEB_ATLAS}@/glyphs.bin")

# ComposeFrame in WebAssembly, for bench/web/frame.sh (not part of the site).
add_executable(bench_frame_web EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/bench/web/bench_frame_web.cpp)
target_link_libraries(bench_frame_web PRIVATE tessvan_game)
target_link_options(bench_frame_web PRIVATE -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536 -sALLOW_MEMORY_GROWTH=1
  -sENVIRONMENT=node -sSINGLE_FILE=1 -sEXIT_RUNTIME=1
  "SHELL:--embed-file ${CMAKE_SOURCE_DIR}/data/level@/data/level"
  "SHELL:--embed-file ${CMAKE_SOURCE_DIR}/data/backmap@/data/backmap"
  "SHELL:--embed-file ${TESSVAN_WEB_ATLAS}@/glyphs.bin")
set_target_properties(bench_frame_web PROPERTIES SUFFIX ".cjs")
