#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds a library for a target that has no Debian multiarch libraries, from Debian's own source
# package at the version of the installed -dev package, so that every build of the game runs on the
# same code: SDL2 for the game, and libogg and libvorbis, whose encoder the tests' audio fixtures
# use. The result is cached outside the checkout, where later runs and other checkouts find it:
#   build-sdl2.sh web|windows [LIBRARY]            builds the cache folder unless it is complete;
#                                                  prints it
#   build-sdl2.sh --prefix web|windows [LIBRARY]   only prints it (cmake/source-cross.cmake asks)
# LIBRARY is sdl2 (the default), ogg or vorbis (which builds ogg first). The folder,
# ${XDG_CACHE_HOME:-$HOME/.cache}/brewquake/<library>-<target>-<Debian version>, is an install
# prefix whose lib/pkgconfig/*.pc the toolchain files hand to pkg-config.
#   web      emscripten, static libraries; SDL without threads
#   windows  x86_64-w64-mingw32 of the POSIX thread model: SDL2.dll and a static libSDL2.a; Ogg
#            and Vorbis static only
# All are configured with the project's own toolchain file, so the libraries and the game share
# compilers. Runs for the same library and target wait for each other; an interrupted run leaves
# only a work folder, which the next run starts again from.
set -euo pipefail
shopt -s inherit_errexit

usage() { echo "usage: build-sdl2.sh [--prefix] web|windows [sdl2|ogg|vorbis]" >&2; exit 2; }
print_only=false
if [ "${1:-}" = --prefix ]; then print_only=true; shift; fi
[ $# -eq 1 ] || [ $# -eq 2 ] || usage
target=$1
library=${2:-sdl2}
case "$target" in web|windows) ;; *) usage ;; esac
# The Debian source package of each library, and the -dev package whose version it is built at.
case "$library" in
  sdl2) source_package=libsdl2 dev_package=libsdl2-dev ;;
  ogg) source_package=libogg dev_package=libogg-dev ;;
  vorbis) source_package=libvorbis dev_package=libvorbis-dev ;;
  *) usage ;;
esac

version=$(dpkg-query -W -f='${source:Version}' "$dev_package:$(dpkg --print-architecture)" 2>/dev/null) || {
  echo "build-sdl2.sh: $dev_package is not installed (scripts/install-deps.sh $target)" >&2
  exit 1
}
cache=${XDG_CACHE_HOME:-$HOME/.cache}/brewquake
prefix=$cache/$library-$target-$version
if $print_only; then echo "$prefix"; exit 0; fi

checkout=$(cd "$(dirname "$0")/.." && pwd)
jobs=${JOBS:-$(nproc)}
mkdir -p "$cache"

# The deb-src twin of every Debian archive entry of the machine's own apt sources: the same
# address, suite and components, and the same signing key, read from the entry's own file.
debian_source_entries() {
  apt-get indextargets --format '$(SOURCESENTRY)|$(REPO_URI)|$(RELEASE)|$(COMPONENT)' \
      'Origin: Debian' 'Target-Of: deb' 'Trusted: yes' | sort -u |
  while IFS='|' read -r entry uri suite component; do
    file=${entry%:*} index=${entry##*:}
    if [[ $file == *.sources ]]; then
      # deb822: the entry is the index-th stanza; copy its Signed-By field (a path, or a key
      # block on continuation lines).
      signed=$(awk -v want="$index" 'BEGIN { RS = ""; FS = "\n" }
        { real = 0; for (i = 1; i <= NF; i++) if ($i !~ /^#/) real = 1
          if (!real || ++n != want) next
          keep = 0
          for (i = 1; i <= NF; i++) {
            if ($i ~ /^#/) continue
            if (tolower($i) ~ /^signed-by:/) { keep = 1; sub(/^[^:]*:[ \t]*/, "", $i); print $i; continue }
            if (keep && $i ~ /^[ \t]/) { print $i; continue }
            keep = 0 } }' "$file")
    else
      # One-line format: the index-th line, whose [options] may name signed-by=.
      signed=$(sed -n "${index}p" "$file" | sed -n 's/.*\[[^]]*signed-by=\([^] ]*\).*/\1/p')
    fi
    printf '%s|%s|%s|%s\n' "$uri" "$suite" "$component" "$signed"
  done |
  awk -F'|' '{ key = $1 "|" $2 "|" $4; comps[key] = comps[key] " " $3 }
    END { for (key in comps) { split(key, f, "|")
            printf "Types: deb-src\nURIs: %s\nSuites: %s\nComponents:%s\n", f[1], f[2], comps[key]
            if (f[3] != "") printf "Signed-By: %s\n", f[3]
            printf "\n" } }'
}

# The Debian source package (.dsc, .orig and .debian tarballs), downloaded once for all targets
# through a private apt folder: the machine's own lists and sources are left as they are.
fetch_source() {
  local sources=$cache/$source_package-$version
  exec 8>"$sources.lock"
  flock 8
  if [ ! -f "$sources/done" ]; then
    local work=$sources.work apt
    rm -rf "$work"
    apt=$work/apt
    mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$apt/sources.list.d" "$work/files"
    debian_source_entries >"$apt/sources.list.d/debian-src.sources"
    [ -s "$apt/sources.list.d/debian-src.sources" ] || {
      echo "build-sdl2.sh: the machine's apt sources name no Debian archive" >&2; exit 1; }
    local opts=(-o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache"
                -o "Dir::Etc::SourceList=$apt/sources.list" -o "Dir::Etc::SourceParts=$apt/sources.list.d"
                -o "APT::Sandbox::User=$(id -un)" -o Acquire::Languages=none)
    apt-get "${opts[@]}" -q update >&2
    (cd "$work/files" && apt-get "${opts[@]}" -q source --download-only "$source_package=$version" >&2)
    touch "$work/files/done"
    rm -rf "$sources"
    mv "$work/files" "$sources"
    rm -rf "$work"
  fi
  flock -u 8
  echo "$sources"
}

exec 9>"$prefix.lock"
flock 9
if [ -f "$prefix/done" ]; then echo "$prefix"; exit 0; fi

sources=$(fetch_source)
work=$prefix.work
rm -rf "$work"
mkdir -p "$work"
# Debian's patches are applied as the package's own build applies them. apt has checked every file
# against the archive's signed index; the .dsc's own signature needs Debian's keyring of
# developers, which this machine need not have.
dpkg-source --no-check -x "$sources"/${source_package}_*.dsc "$work/src" >/dev/null

options=(-DCMAKE_BUILD_TYPE=Release)
case "$library" in
  sdl2) options+=(-DSDL_TEST=OFF -DSDL_STATIC=ON)
        case "$target" in
          web) options+=(-DSDL_SHARED=OFF -DSDL_PTHREADS=OFF) ;;
          windows) options+=(-DSDL_SHARED=ON) ;;
        esac ;;
  ogg) options+=(-DBUILD_SHARED_LIBS=OFF -DBUILD_TESTING=OFF -DINSTALL_DOCS=OFF) ;;
  # Vorbis finds Ogg through the toolchain file, which names every cache folder of the target.
  vorbis) bash "$0" "$target" ogg >/dev/null
          options+=(-DBUILD_SHARED_LIBS=OFF -DBUILD_TESTING=OFF) ;;
esac
# One step of the build, its output in LOG; on a failure, the end of LOG.
step() {
  local log=$1
  shift
  "$@" >"$log" 2>&1 || {
    tail -n 30 "$log" >&2
    echo "build-sdl2.sh: failed: $* (all of its output: $log)" >&2
    exit 1
  }
}
start=$SECONDS
step "$work/configure.log" cmake -S "$work/src" -B "$work/build" -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DCMAKE_TOOLCHAIN_FILE="$checkout/cmake/toolchain-$target.cmake" "${options[@]}"
configured=$SECONDS
step "$work/build.log" cmake --build "$work/build" -j "$jobs"
step "$work/install.log" env DESTDIR="$work/dest" cmake --install "$work/build"
echo "build-sdl2.sh: $source_package $version for $target: configured in $((configured - start)) s," \
     "built in $((SECONDS - configured)) s" >&2
# Moved into place only when complete, so that a half-built folder is never taken for the library.
touch "$work/dest$prefix/done"
rm -rf "$prefix"
mv "$work/dest$prefix" "$prefix"
rm -rf "$work"
echo "$prefix"
