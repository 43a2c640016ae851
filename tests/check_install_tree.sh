#!/usr/bin/env bash
# Installs the build into a scratch prefix, as `cmake --install` does on a
# user's machine, and checks what lands there: the tool, reached through
# its link in bin/, finds the module installed beside it and renders; the
# man page is where man looks for it and reads without a warning.
# Usage: check_install_tree.sh CMAKE BUILD_DIR SCRATCH_DIR
set -euo pipefail
source "$(dirname "$0")/check_helpers.sh"
cmake=$1 build=$2 scratch=$3

rm -rf "$scratch"
mkdir -p "$scratch"
prefix=$scratch/prefix
"$cmake" --install "$build" --prefix "$prefix" >"$scratch/install.log" ||
    { cat "$scratch/install.log" >&2; fail "cmake --install failed"; finish; }

tool=$prefix/bin/chromastrander
page=$prefix/share/man/man1/chromastrander.1
for file in "$tool" "$page"; do
    [ -e "$file" ] || fail "nothing installed as ${file#"$prefix"/}"
done
[ -L "$tool" ] || fail "bin/chromastrander is not a link to the tool"
module=$(dirname "$(readlink -f "$tool")")/chromastrander.so
[ -f "$module" ] || fail "no module beside the installed tool (${module#"$prefix"/})"
finish

# The tool loads the installed module: the build's own is out of its reach.
expected=$("$build/chromastrander" --version)
actual=$(cd "$scratch" && "$tool" --version) || fail "the installed tool fails: $actual"
[ "$actual" = "$expected" ] || fail "installed tool says '$actual', the build's '$expected'"
(cd "$scratch" && "$tool" render --frames 24 -o palette.png >/dev/null) ||
    fail "the installed tool cannot render the built-in footage"
[ -s "$scratch/palette.png" ] || fail "the installed tool wrote no palette"

# man finds the page by name under the prefix and reads it cleanly.
text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -M "$prefix/share/man" chromastrander 2>"$scratch/man.log") ||
    fail "man cannot read the installed page: $(cat "$scratch/man.log")"
[ ! -s "$scratch/man.log" ] || fail "man warns about the page: $(cat "$scratch/man.log")"
for expected in "CHROMASTRANDER(1)" NAME SYNOPSIS OPTIONS "--columns N" "--keyframes"; do
    grep -qF -- "$expected" <<<"$text" || fail "the man page has no '$expected'"
done
grep -qF "IMAGE" <<<"$text" && fail "the man page names a picture it cannot show"
finish
