#!/usr/bin/env bash
# The installer script's languages: English is the first language (the one used where the
# system's language is neither), Japanese the other, and every LangString is given in
# both, so neither language ever shows an empty text.
#   check_languages.sh <halvik.nsi>
set -uo pipefail
script=$1
status=0
fail() { echo "check_languages: $*" >&2; status=1; }

mapfile -t languages < <(sed -n 's/^!insertmacro MUI_LANGUAGE "\(.*\)".*/\1/p' "$script")
[ "${languages[*]}" = "English Japanese" ] || fail "languages are '${languages[*]}', not 'English Japanese' in that order"

names=$(sed -n 's/^LangString \([A-Za-z0-9_]*\) .*/\1/p' "$script" | sort -u)
[ -n "$names" ] || fail "no LangString in $script"
count=0
for name in $names; do
  for lang in LANG_ENGLISH LANG_JAPANESE; do
    n=$(grep -c "^LangString $name \${$lang} \"..*\"" "$script")
    [ "$n" = 1 ] || fail "$name has $n texts for $lang"
  done
  count=$((count + 1))
done
echo "check_languages: $count texts, each in English and Japanese"
exit $status
