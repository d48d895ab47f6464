#!/bin/sh
# SPDX-License-Identifier: MIT
# Every source file of ours names its license near its top, so a file copied out of the tree keeps
# it. Lists the files that do not and fails; run by ctest with the source folder.
set -eu
cd "${1:-.}"
# The web page's own files too; the npm packages the browser tests install are not ours.
missing=$(find source tests tools bench fuzz scripts cmake web \
            -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' -o -name '*.py' -o -name '*.sh' \
                       -o -name CMakeLists.txt -o -name '*.cmake' -o -name '*.js' -o -name '*.html' -o -name '*.css' \) \
            -not -path '*/__pycache__/*' -not -path '*/node_modules/*' -print |
          while read -r f; do
            head -n 3 "$f" | grep -q 'SPDX-License-Identifier:' || echo "$f"
          done | sort)
if [ -n "$missing" ]; then
  echo "These files lack a license line (// SPDX-License-Identifier: MIT in their first lines):"
  echo "$missing"
  exit 1
fi
echo "every source file names its license"
