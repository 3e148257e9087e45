#!/usr/bin/env bash
# Checks the systemd user units of packaging/ with systemd's own verifier:
#   verify_units.sh SOURCE_DIR LIREXCTL
# Each unit is copied into a temporary folder with /usr/bin/lirexctl replaced by the built
# LIREXCTL (the verifier wants the program of ExecStart to exist and be executable); a template
# unit NAME@.service is verified as its instance NAME@test.service, the way systemctl starts it.
# The verifier exits 0 on lines it could not parse and only prints them, so any line it prints
# about a unit of ours fails the check; lines about the surroundings (not naming a unit of ours)
# are shown and passed over. Exits 77 (skipped) where systemd-analyze is missing.
set -euo pipefail
source=$1
lirexctl=$2
analyze=$(command -v systemd-analyze || true)
if [ -z "$analyze" ]; then
  echo "systemd-analyze is not installed; the units are not verified"
  exit 77
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/lirex-units.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/units" "$work/home" "$work/run"
chmod 700 "$work/run"

units=()
for unit in "$source"/packaging/*.service "$source"/packaging/*.timer "$source"/packaging/*.path \
  "$source"/packaging/*.socket; do
  [ -e "$unit" ] || continue
  name=$(basename "$unit")
  case "$name" in
    *@.*) name="${name/@./@test.}" ;;
  esac
  sed "s|/usr/bin/lirexctl|$lirexctl|g" "$unit" >"$work/units/$name"
  units+=("$work/units/$name")
done
if [ "${#units[@]}" -eq 0 ]; then
  echo "FAIL: no unit files in $source/packaging" >&2
  exit 1
fi

# A user manager of its own: the verifier needs a runtime folder, and the user's own units and
# settings stay out of it.
status=0
HOME="$work/home" XDG_RUNTIME_DIR="$work/run" XDG_CONFIG_HOME="$work/home/.config" \
  "$analyze" --user verify "${units[@]}" >"$work/verify.log" 2>&1 || status=$?
failures=0
while IFS= read -r line; do
  if [[ "$line" == *lirex* ]]; then
    echo "FAIL: $line" >&2
    failures=$((failures + 1))
  elif [ -n "$line" ]; then
    echo "note (not about the units): $line"
  fi
done <"$work/verify.log"
if [ "$status" -ne 0 ]; then
  echo "FAIL: systemd-analyze verify exited $status" >&2
  failures=$((failures + 1))
fi
if [ "$failures" -ne 0 ]; then
  exit 1
fi
echo "verified: $(cd "$work/units" && echo *)"
