# SPDX-License-Identifier: MIT
# The install rules, included by the top-level CMakeLists.txt. Three layouts:
#
# - The portable game folder (default): `cmake --install build --prefix DIR` makes DIR a game folder
#   of its own, to be put anywhere: bin/, data/ with nothing but the shipped demo (data/demo.bin of
#   the sources, when there is one; never the developer's own high score, settings or recordings
#   from build/game/data), media/ with the desktop icon, and a desktop entry for DIR.
#
# - The system layout (-DBREWQUAKE_SYSTEM_INSTALL=ON, for packages and `--prefix /usr/local`), by
#   GNUInstallDirs below the prefix:
#     lib/games/brewquake/bin/brewquake      the executable, in its game folder, whose
#     lib/games/brewquake/media -> ...       media/ and data/ are links to the
#     lib/games/brewquake/data  -> ...       architecture-independent files in
#     share/games/brewquake/{media,data}     (data/ holds only the shipped demo)
#     games/brewquake -> ../lib/games/brewquake/bin/brewquake   the command
#     share/applications/brewquake.desktop, share/icons/hicolor/NxN/apps/brewquake.png,
#     share/metainfo/org.example.brewquake.metainfo.xml, share/man/man6/brewquake.6,
#     share/doc/brewquake/LICENSE and LICENSE-media
#   Nothing there is ever written by the game: the high score and settings go to each player's
#   own folder. Every link is relative, so DESTDIR and a moved prefix both work.
option(BREWQUAKE_SYSTEM_INSTALL "Install into the system's folders instead of making the prefix a game folder" OFF)
set(BREWQUAKE_GAME_FOLDER "lib/games/brewquake" CACHE STRING
    "System layout: the game folder (bin/, and links to media/ and data/), below the prefix")
set(BREWQUAKE_GAMES_BINDIR "games" CACHE STRING "System layout: the folder of the brewquake command, below the prefix")

set(CMAKE_INSTALL_DOCDIR "share/doc/brewquake" CACHE PATH "Documentation (the licenses)")
include(GNUInstallDirs)

# - Windows: the portable folder of the zip (make windows), the executable beside media/ and data/
#   (gameFolderOf), with the licenses and README.txt.
if(WIN32)
  install(TARGETS brewquake RUNTIME DESTINATION .)
  install(DIRECTORY ${GAME_MEDIA_DIR}/ DESTINATION media)
  install(FILES ${CMAKE_SOURCE_DIR}/data/demo.bin DESTINATION data)
  install(FILES ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_SOURCE_DIR}/LICENSE-media ${CMAKE_BINARY_DIR}/README.txt
          DESTINATION .)
  return()
endif()

if(NOT BREWQUAKE_SYSTEM_INSTALL)
  install(TARGETS brewquake RUNTIME DESTINATION bin)
  install(DIRECTORY ${GAME_MEDIA_DIR}/ DESTINATION media)
  install(FILES ${CMAKE_SOURCE_DIR}/data/demo.bin DESTINATION data OPTIONAL)
  install(PROGRAMS ${CMAKE_SOURCE_DIR}/scripts/desktop-entry.sh DESTINATION .)
  install(CODE [[
    set(game_folder "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
    file(MAKE_DIRECTORY "${game_folder}/data")
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env "GAME_FOLDER=${CMAKE_INSTALL_PREFIX}"
              sh "${game_folder}/desktop-entry.sh" --here-only
      RESULT_VARIABLE entry_result)
    if(NOT entry_result EQUAL 0)
      message(FATAL_ERROR "The desktop entry could not be written")
    endif()
    message(STATUS "Installing: ${game_folder}/brewquake.desktop")
  ]])
  return()
endif()

set(shared_folder ${CMAKE_INSTALL_DATADIR}/games/brewquake)
foreach(dir BREWQUAKE_GAME_FOLDER BREWQUAKE_GAMES_BINDIR shared_folder)
  if(IS_ABSOLUTE "${${dir}}")
    message(FATAL_ERROR "The system layout needs ${dir} below the prefix, not ${${dir}}")
  endif()
endforeach()

install(TARGETS brewquake RUNTIME DESTINATION ${BREWQUAKE_GAME_FOLDER}/bin)
install(DIRECTORY ${GAME_MEDIA_DIR}/ DESTINATION ${shared_folder}/media)
install(DIRECTORY DESTINATION ${shared_folder}/data)
install(FILES ${CMAKE_SOURCE_DIR}/data/demo.bin DESTINATION ${shared_folder}/data OPTIONAL)

# A symbolic link <prefix>/WHERE leading to TARGET (relative to WHERE's folder).
function(install_link where target)
  install(CODE "
    set(link \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${where}\")
    get_filename_component(folder \"\${link}\" DIRECTORY)
    file(MAKE_DIRECTORY \"\${folder}\")
    file(REMOVE \"\${link}\")
    message(STATUS \"Installing: \${link} -> ${target}\")
    file(CREATE_LINK \"${target}\" \"\${link}\" SYMBOLIC)")
endfunction()
# Worked out on a stand-in root: both ends lie below the prefix.
file(RELATIVE_PATH to_shared /root/${BREWQUAKE_GAME_FOLDER} /root/${shared_folder})
file(RELATIVE_PATH to_executable /root/${BREWQUAKE_GAMES_BINDIR} /root/${BREWQUAKE_GAME_FOLDER}/bin/brewquake)
install_link(${BREWQUAKE_GAME_FOLDER}/media ${to_shared}/media)
install_link(${BREWQUAKE_GAME_FOLDER}/data ${to_shared}/data)
install_link(${BREWQUAKE_GAMES_BINDIR}/brewquake ${to_executable})

install(FILES ${CMAKE_SOURCE_DIR}/dist/brewquake.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 16 32 48 64 128 256)
  install(FILES ${GAME_MEDIA_DIR}/icons/brewquake-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME brewquake.png)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/dist/brewquake.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo RENAME org.example.brewquake.metainfo.xml)
install(FILES ${CMAKE_SOURCE_DIR}/dist/brewquake.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_SOURCE_DIR}/LICENSE-media DESTINATION ${CMAKE_INSTALL_DOCDIR})
