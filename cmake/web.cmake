# SPDX-License-Identifier: MIT
# The web build's game and its site (build-web/site/), included by the top-level CMakeLists.txt
# under emscripten. The game is the same executable: main() runs once the page has had its first
# gesture (web/page.js calls it), every state keeps its own loop, and a present hands the page
# back to the browser (platform/framepacer_web.cpp) through ASYNCIFY, which unwinds the game's
# stack into the browser's event loop and rewinds it when the wait ends.
#
# The media and the shipped demo are packed into brewquake.data, which the page loads with a
# progress bar before the game may start. The game starts as "./this.program" in the root of the
# page's file system, so its game folder is that root: media/ and data/ are packed there.

# ASYNCIFY instruments every function that may be on the stack when the game waits. "full" lets
# it find them from every import that may wait and every indirect call; "narrow" names them: the
# wait itself and the game's functions above it, with indirect calls taken as never waiting
# (SDL's present calls its renderer through pointers, and a state loop is called through one), so
# those that are on the way are listed too. HACKING.md, "Web", has the sizes of both.
set(BREWQUAKE_ASYNCIFY "narrow" CACHE STRING "How ASYNCIFY finds the functions that may wait: full or narrow")
set_property(CACHE BREWQUAKE_ASYNCIFY PROPERTY STRINGS full narrow)

set(web_asyncify -sASYNCIFY)
if(BREWQUAKE_ASYNCIFY STREQUAL "narrow")
  file(STRINGS ${CMAKE_SOURCE_DIR}/web/asyncify-add.txt asyncify_names REGEX "^[^#]")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/asyncify-add.txt)
  list(JOIN asyncify_names "," asyncify_list)
  list(APPEND web_asyncify -sASYNCIFY_IGNORE_INDIRECT "-sASYNCIFY_ADD=[${asyncify_list}]")
endif()

# SHELL: keeps each option with its value (CMake merges repeated options otherwise).
set(web_data_options
  "SHELL:--preload-file ${GAME_MEDIA_DIR}@/media"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/data/demo.bin@/data/demo.bin"
  # The desktop's icons: the page has its own.
  "SHELL:--exclude-file ${GAME_MEDIA_DIR}/icons")
target_link_options(brewquake PRIVATE
  ${web_asyncify}
  -sINVOKE_RUN=0
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  -sEXPORTED_RUNTIME_METHODS=[callMain]
  -lidbfs.js
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/game-pre.js"
  ${web_data_options})
set_property(TARGET brewquake APPEND PROPERTY LINK_DEPENDS
  ${CMAKE_SOURCE_DIR}/web/game-pre.js ${CMAKE_SOURCE_DIR}/web/asyncify-add.txt ${CMAKE_SOURCE_DIR}/data/demo.bin)

# The site: the page, its script and style, the game's three files, the icon and both licenses,
# for any static host or a game site's zip.
set(WEB_SITE_DIR ${CMAKE_BINARY_DIR}/site)
set(site_files
  ${CMAKE_SOURCE_DIR}/web/index.html ${CMAKE_SOURCE_DIR}/web/page.js ${CMAKE_SOURCE_DIR}/web/page.css
  ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_SOURCE_DIR}/LICENSE-media)
add_custom_target(site ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory ${WEB_SITE_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy ${site_files} ${WEB_SITE_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy ${GAME_MEDIA_DIR}/icons/brewquake-64.png ${WEB_SITE_DIR}/icon.png
  COMMAND ${CMAKE_COMMAND} -E copy ${GAME_DIR}/bin/brewquake.js ${GAME_DIR}/bin/brewquake.wasm
          ${GAME_DIR}/bin/brewquake.data ${WEB_SITE_DIR}
  DEPENDS ${site_files} brewquake
  COMMENT "Making the web site in ${WEB_SITE_DIR}"
  VERBATIM)
