#!/usr/bin/env bash
# Writes an ISO 2709 file of N records (default 102000), repeating samples:
#   cnmarc (default): the CNMARC records of cnmarc-samples.xml (UTF-8), turned
#                     into ISO 2709 in GBK by yaz-marcdump;
#   marc21:           the MARC21 samples Debian ships (packages
#                     idzebra-2.0-examples and libcatmandu-ris-perl).
# scripts/setup.sh installs yaz and the sample packages.
#   bench/marc/make-input.sh OUT.iso [N] [cnmarc|marc21]
set -euo pipefail
out=${1:?usage: make-input.sh OUT.iso [N] [cnmarc|marc21]}
n=${2:-102000}
kind=${3:-cnmarc}
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
case "$kind" in
cnmarc)
  yaz-marcdump -i marcxml -o marc -f utf-8 -t gbk "$here/cnmarc-samples.xml" > "$tmp/one.mrc"
  ;;
marc21)
  zebra=$(dpkg -L idzebra-2.0-examples | grep 'marc21/sample-marc.gz$') || { echo "install idzebra-2.0-examples" >&2; exit 1; }
  camel=$(dpkg -L libcatmandu-ris-perl | grep 'examples/camel.usmarc$') || { echo "install libcatmandu-ris-perl" >&2; exit 1; }
  # yaz-marcdump drops the junk after the last sample record.
  gzip -dc "$zebra" > "$tmp/zebra.mrc"
  yaz-marcdump -i marc -o marc "$tmp/zebra.mrc" > "$tmp/one.mrc" 2>/dev/null
  cat "$camel" >> "$tmp/one.mrc"
  ;;
*)
  echo "unknown sample kind $kind (cnmarc or marc21)" >&2; exit 2
  ;;
esac
per=$(tr -cd '\035' < "$tmp/one.mrc" | wc -c)
cp "$tmp/one.mrc" "$tmp/many.mrc"
# Doubling: a few large appends instead of one per copy of the samples.
for ((have = per; have < n; have *= 2)); do
  cat "$tmp/many.mrc" "$tmp/many.mrc" > "$tmp/twice.mrc"
  mv "$tmp/twice.mrc" "$tmp/many.mrc"
done
yaz-marcdump -i marc -o marc -L "$n" "$tmp/many.mrc" > "$out" 2>/dev/null
echo "$out: $n $kind records"
