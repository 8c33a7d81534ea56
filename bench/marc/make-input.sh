#!/usr/bin/env bash
# Writes an ISO 2709 file of N records (default 100000) made of the MARC21
# samples that Debian ships (packages idzebra-2.0-examples and
# libcatmandu-ris-perl; scripts/setup.sh installs them), repeated.
#   bench/marc/make-input.sh OUT.iso [N]
set -euo pipefail
out=${1:?usage: make-input.sh OUT.iso [N]}
n=${2:-100000}
zebra=$(dpkg -L idzebra-2.0-examples | grep 'marc21/sample-marc.gz$') || { echo "install idzebra-2.0-examples" >&2; exit 1; }
camel=$(dpkg -L libcatmandu-ris-perl | grep 'examples/camel.usmarc$') || { echo "install libcatmandu-ris-perl" >&2; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# yaz-marcdump drops the junk after the last sample record.
gzip -dc "$zebra" > "$tmp/zebra.mrc"
yaz-marcdump -i marc -o marc "$tmp/zebra.mrc" > "$tmp/one.mrc" 2>/dev/null
cat "$camel" >> "$tmp/one.mrc"
per=$(tr -cd '\035' < "$tmp/one.mrc" | wc -c)
: > "$tmp/many.mrc"
for ((i = 0; i * per < n; i++)); do cat "$tmp/one.mrc" >> "$tmp/many.mrc"; done
yaz-marcdump -i marc -o marc -L "$n" "$tmp/many.mrc" > "$out" 2>/dev/null
echo "$out: $n records"
