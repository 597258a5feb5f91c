#!/usr/bin/env bash
# Converts a UTF-8 source of the repository into the Shift-JIS (code page 932) bytes the
# Japanese system reads; with "crlf", lines end in carriage return + line feed as the
# library's own profile writer makes them.
#   to_cp932.sh <input> <output> [crlf]
set -euo pipefail
input=$1 output=$2 mode=${3:-}
if [ "$mode" = crlf ]; then
  iconv -f UTF-8 -t CP932 "$input" | LC_ALL=C sed 's/\r*$/\r/' >"$output.part"
else
  iconv -f UTF-8 -t CP932 "$input" >"$output.part"
fi
mv "$output.part" "$output"
