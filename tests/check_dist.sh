#!/bin/sh
# SPDX-License-Identifier: MIT
# The files a system install and the Debian package ship beside the game: the desktop entry and
# the AppStream file pass their validators (offline: the web addresses are not fetched), and the
# AppStream release, the manual page and the Debian changelog all name the version being built.
# Run by ctest: check_dist.sh SOURCE_DIR VERSION.
set -eu
src=$1
version=$2
status=0
fail() { echo "$*"; status=1; }

desktop-file-validate "$src/dist/brewquake.desktop" || fail "dist/brewquake.desktop does not validate"
appstreamcli validate --no-net "$src/dist/brewquake.metainfo.xml" || fail "dist/brewquake.metainfo.xml does not validate"

release=$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$src/dist/brewquake.metainfo.xml" | head -n1)
[ "$release" = "$version" ] || fail "the newest release of the AppStream file is '$release', the game is $version"
manual=$(sed -n 's/^\.TH BREWQUAKE 6 [^ ]* "Brewquake \([^"]*\)".*/\1/p' "$src/dist/brewquake.6")
[ "$manual" = "$version" ] || fail "the manual page names version '$manual', the game is $version"
changelog=$(sed -n '1s/^brewquake (\([^)-]*\).*/\1/p' "$src/debian/changelog")
[ "$changelog" = "$version" ] || fail "debian/changelog starts with version '$changelog', the game is $version"

[ $status -eq 0 ] && echo "desktop entry, AppStream file, manual page and changelog agree on $version"
exit $status
