#!/usr/bin/env bash
# Runs a libFuzzer harness once over every file of a seed corpus (no new
# inputs): the seeds pass the address and undefined behaviour checks.
#   scripts/run-fuzzer-seeds.sh FUZZER CORPUS_DIR
# Exit 77 (skipped) when the harness was not built (no libFuzzer here).
set -euo pipefail
fuzzer=${1:?usage: run-fuzzer-seeds.sh FUZZER CORPUS_DIR}
corpus=${2:?usage: run-fuzzer-seeds.sh FUZZER CORPUS_DIR}
if [ ! -x "$fuzzer" ]; then
  echo "$fuzzer was not built (clang without libFuzzer): skipped" >&2
  exit 77
fi
exec "$fuzzer" "$corpus"/*
