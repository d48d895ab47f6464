#!/bin/sh
# SPDX-License-Identifier: MIT
# Puts Brewquake into the desktop's application menu. Run it from the game folder (the one with
# bin/, data/ and media/) after copying or moving the folder: it writes brewquake.desktop beside
# itself for the folder where it now lies, and copies that entry to
# ${XDG_DATA_HOME:-~/.local/share}/applications. With --here-only it writes only the folder's copy
# (the install step does that). GAME_FOLDER overrides the folder written into the entry, for an
# install that is staged elsewhere first.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
folder=${GAME_FOLDER:-$here}

case "$folder" in
  *'"'* | *'`'* | *'$'* | *'\'* | *'
'*)
    echo "desktop-entry.sh: the folder name $folder has a character a desktop entry cannot carry" >&2
    exit 1 ;;
esac
# In the Exec key a literal % is written twice.
exec_path=$(printf '%s' "$folder/bin/brewquake" | sed 's/%/%%/g')

cat > "$here/brewquake.desktop" <<ENTRY
[Desktop Entry]
Type=Application
Version=1.0
Name=Brewquake
GenericName=Arcade game
Comment=Shoot the coffee bubbles before they flood the office
Exec="$exec_path"
Path=$folder
Icon=$folder/media/icon.png
Terminal=false
Categories=Game;ArcadeGame;
Keywords=arcade;bubbles;coffee;
ENTRY

[ "${1:-}" = "--here-only" ] && exit 0

apps=${XDG_DATA_HOME:-$HOME/.local/share}/applications
mkdir -p "$apps"
cp "$here/brewquake.desktop" "$apps/brewquake.desktop"
echo "Brewquake is in the application menu ($apps/brewquake.desktop)."
