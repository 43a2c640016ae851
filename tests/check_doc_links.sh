#!/usr/bin/env bash
# Every link and picture in the README and the documents under docs/ leads
# to a file of the tree, and a link to a section (FILE#section, or
# #section) to a heading of that file, as GitHub names headings.
# Usage: check_doc_links.sh SOURCE_DIR
set -euo pipefail
source "$(dirname "$0")/check_helpers.sh"
cd "$1"
export LC_ALL=C.UTF-8

# GitHub's anchor for each heading of a Markdown file, one a line.
anchors() {
    grep -E '^#{1,6} ' "$1" | sed -E 's/^#+ +//' | tr '[:upper:]' '[:lower:]' |
        sed -E 's/[^[:alnum:] _-]//g; s/ /-/g'
}

documents=(README.md tools/README.md docs/*.md)
for document in "${documents[@]}"; do
    folder=$(dirname "$document")
    # Link targets, code spans left out: ](target) or ](target "title").
    while read -r target; do
        case $target in
        http://* | https://* | mailto:*) continue ;;
        esac
        file=${target%%#*}
        section=
        [[ $target == *#* ]] && section=${target#*#}
        if [ -z "$file" ]; then
            path=$document
        else
            path=$folder/$file
        fi
        if [ ! -e "$path" ]; then
            fail "$document: the link to $target leads to no file"
            continue
        fi
        if [ -n "$section" ] && ! anchors "$path" | grep -qxF -- "$section"; then
            fail "$document: the link to $target leads to no heading of $path"
        fi
    done < <(sed -E 's/`[^`]*`//g' "$document" | grep -oE '\]\([^) ]+' | sed -E 's/^\]\(//')
done
finish
