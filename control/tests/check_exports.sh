#!/usr/bin/env bash
# Checks the export table of each Merrow.dll given: every name at its ordinal, no ordinal 1,
# nothing else exported. A build that is not there yet is skipped with a note.
set -u
export LC_ALL=C  # objdump prints translated headings otherwise
expected="2 Merrow_Initialize
3 Merrow_Finalize
4 Merrow_SetParam
5 Merrow_SetForegroundWindow
6 Merrow_VerInfo
7 Merrow_ShowHelp
8 Merrow_Wizrad
9 Merrow_ShowToolBar
10 Merrow_IsShowToolBar
11 Merrow_SelectProfile
12 Merrow_EditProfile
13 Merrow_OpenProfile
14 Merrow_CaptureExecute
15 Merrow_GetCaptureState
16 Merrow_GetState
17 Merrow_SelectCapMethod
18 Merrow_FilterDllMsg
19 Merrow_GetMenuState"
status=0
checked=0
for dll in "$@"; do
  if [ ! -f "$dll" ]; then echo "not built: $dll"; continue; fi
  # objdump gives the ordinal base, and each name as "[ordinal - base] name".
  base=$(objdump -p "$dll" | awk '/^Export Address Table -- Ordinal Base/ {print $NF}')
  actual=$(objdump -p "$dll" | awk -v base="$base" '
      /^\[Ordinal\/Name Pointer\] Table/ {t = 1; next}
      t && /^$/ {t = 0}
      t { gsub(/[\[\]]/, " "); print $1 + base, $2 }' | sort -n)
  if [ "$actual" != "$expected" ] || [ "$base" != 2 ]; then
    echo "FAIL $dll: ordinal base $base, exports:"; echo "$actual"; status=1
  else
    echo "ok $dll"
  fi
  checked=$((checked + 1))
done
[ "$checked" -gt 0 ] || { echo "no Merrow.dll found"; exit 1; }
exit $status
