#!/usr/bin/env bash
# Makes the Simplified Chinese locale (zh_CN.UTF-8) in DIR for the tests that run
# in the programs' own language on a machine that has no such locale: a program run
# with LOCPATH=DIR and LC_ALL=zh_CN.UTF-8 then speaks it, and so does a server
# started with LOCPATH=DIR. Made once; a later run finds it made.
#   make-test-locale.sh DIR
set -euo pipefail
dir=${1:?DIR}
[ -d "$dir/zh_CN.UTF-8" ] && exit 0
command -v localedef >/dev/null || { echo "localedef is missing (package libc-bin)" >&2; exit 1; }
[ -e /usr/share/i18n/locales/zh_CN ] || { echo "the locale sources are missing (package locales)" >&2; exit 1; }
mkdir -p "$dir"
# Made aside and moved into place whole: a run stopped midway leaves no half locale.
work=$(mktemp -d "$dir/.making.XXXXXX")
trap 'rm -rf "$work"' EXIT
localedef -i zh_CN -f UTF-8 "$work/zh_CN.UTF-8"
chmod -R a+rX "$work"
mv "$work/zh_CN.UTF-8" "$dir/zh_CN.UTF-8"
