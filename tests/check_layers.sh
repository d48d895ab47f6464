#!/bin/sh
# SPDX-License-Identifier: MIT
# The folders of source/ are layers, and a folder includes only its own and those below it:
#   platform < audio, gfx < play < game < main.cpp
# with constants.h shared by all. Only platform/ talks to the operating system: elsewhere an
# angle include is SDL, stb or the C++ standard library. Lists what breaks the rules and fails;
# run by ctest with the source folder.
set -eu
cd "${1:-.}/source"

# The folders a file in `$1` may include from; "." is source/ itself (constants.h).
allowed() {
  case "$1" in
    platform) echo ". platform" ;;
    audio) echo ". platform audio" ;;
    gfx) echo ". platform gfx" ;;
    play) echo ". platform gfx play" ;;
    game) echo ". platform audio gfx play game" ;;
    .) echo ". game" ;;
    *) echo "" ;;
  esac
}

broken=$(find . -type f \( -name '*.cpp' -o -name '*.h' \) | sort | while read -r file; do
  folder=$(dirname "$file" | sed 's|^\./||')
  [ -n "$(allowed "$folder")" ] || { echo "$file: a folder that is not a layer"; continue; }
  grep -n '^#include "' "$file" | while IFS=: read -r line text; do
    included=$(echo "$text" | sed 's/^#include "\(.*\)".*/\1/')
    case "$included" in
      */*) layer=${included%%/*} ;;
      *) layer=. ;;
    esac
    echo " $(allowed "$folder") " | grep -q " $layer " ||
      echo "$file:$line: includes $included from a layer it may not use"
  done
  [ "$folder" = platform ] && continue
  grep -n '^#include <' "$file" | while IFS=: read -r line text; do
    included=$(echo "$text" | sed 's/^#include <\(.*\)>.*/\1/')
    case "$included" in
      SDL2/*|stb/*) ;;
      */*|*.h) echo "$file:$line: includes the system header <$included> outside platform/" ;;
    esac
  done
done)
if [ -n "$broken" ]; then
  echo "These includes break the layers of source/:"
  echo "$broken"
  exit 1
fi
echo "every include keeps to the layers"
