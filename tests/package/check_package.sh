#!/usr/bin/env bash
# Builds the Debian package from the build tree's install rules and checks what is in it:
#   check_package.sh BUILD_DIR SOURCE_DIR
# the programs, launcher, icon, AppStream description, user units, udev rule and manual pages
# are there (among the units the template of the named devices, the one that "lirexctl devices
# add" tells to enable); the launcher and the description pass their validators; the manual
# pages render without warnings and lirexctl's page has a section for every command the program
# lists; the dependencies come from the linked libraries; the programs report the package's
# version.
set -euo pipefail
build=$1
source=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/lirex-package.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 || {
  cat "$work/cpack.log" >&2
  echo "FAIL: cpack" >&2
  exit 1
}
deb=$(ls "$work"/out/*.deb)
version=$(dpkg-deb -f "$deb" Version)
dpkg-deb -c "$deb" | awk '{ print $NF }' | sed 's|^\./|/|' >"$work/contents"

expected=(
  /usr/bin/lirex /usr/bin/lirexctl /usr/bin/lxdevice
  /usr/share/applications/ru.brask.Lirex.desktop
  /usr/share/metainfo/ru.brask.Lirex.metainfo.xml
  /usr/share/mime/packages/lirex.xml
  /usr/share/icons/hicolor/scalable/apps/lirex.svg
  /usr/lib/udev/rules.d/70-lirex.rules
  /usr/share/man/man1/lirex.1.gz /usr/share/man/man1/lirexctl.1.gz
)
for size in 16 22 24 32 48 64 128 256; do
  expected+=("/usr/share/icons/hicolor/${size}x${size}/apps/lirex.png")
done
# Every unit file of packaging/ is a user unit of the package.
for unit in "$source"/packaging/*.service "$source"/packaging/*.timer; do
  [ -e "$unit" ] && expected+=("/usr/lib/systemd/user/$(basename "$unit")")
done
for path in "${expected[@]}"; do
  grep -qxF "$path" "$work/contents" || fail "the package lacks $path"
done
if grep -E '/(tests?|tst_[^/]*|make_icons)$' "$work/contents"; then
  fail "the package holds build or test files"
fi

depends=$(dpkg-deb -f "$deb" Depends)
for dependency in gstreamer1.0-plugins-good libqt6core6 libqt6widgets6 libqt6serialport6 libc6; do
  [[ "$depends" == *"$dependency"* ]] || fail "Depends lacks $dependency: $depends"
done

root="$work/root"
dpkg-deb -x "$deb" "$root"
desktop-file-validate "$root/usr/share/applications/ru.brask.Lirex.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$root/usr/share/metainfo/ru.brask.Lirex.metainfo.xml" >"$work/appstream.log" 2>&1 \
  || { cat "$work/appstream.log" >&2; fail "appstreamcli validate"; }
grep -q "version=\"$version\"" "$root/usr/share/metainfo/ru.brask.Lirex.metainfo.xml" \
  || fail "the AppStream release is not $version"

for size in 16 48 256; do
  file "$root/usr/share/icons/hicolor/${size}x${size}/apps/lirex.png" | grep -q "PNG image data, $size x $size" \
    || fail "the ${size}x${size} icon is no PNG of that size"
done
grep -q "<svg" "$root/usr/share/icons/hicolor/scalable/apps/lirex.svg" || fail "the scalable icon is no SVG"

# The units start the installed programs.
for unit in "$root"/usr/lib/systemd/user/*; do
  for program in $(grep -oE '^Exec[A-Za-z]*=[^ ]+' "$unit" | sed 's/^[^=]*=//; s/^[-@:+!]*//'); do
    [ -x "$root$program" ] || fail "$(basename "$unit") runs $program, which the package does not install"
  done
done

# The unit that "lirexctl devices add" tells to enable is an instance of a template the package
# installs, and that template watches the named device.
template="$root/usr/lib/systemd/user/lirex-watch@.service"
grep -qxF "ExecStart=/usr/bin/lirexctl watch --device %i" "$template" \
  || fail "lirex-watch@.service does not run lirexctl watch --device %i"
mkdir -p "$work/devices"
touch "$work/devices/b.lmb"
enable=$(cd "$work/devices" && HOME="$work/devices" XDG_CONFIG_HOME="$work/devices/config" \
  "$root/usr/bin/lirexctl" devices add pkgcheck --base b.lmb | grep '^systemctl ' || true)
[ "$enable" = "systemctl --user enable --now lirex-watch@pkgcheck.service" ] \
  || fail "lirexctl devices add does not tell to enable lirex-watch@pkgcheck.service: $enable"

# The manual pages render without warnings.
for page in lirex lirexctl; do
  if ! LC_ALL=C.UTF-8 MANWIDTH=100 man --warnings -l "$root/usr/share/man/man1/$page.1.gz" \
    >"$work/$page.txt" 2>"$work/$page.err" || [ -s "$work/$page.err" ]; then
    cat "$work/$page.err" >&2
    fail "man -l $page.1"
  fi
done
grep -q -- "--service" "$work/lirex.txt" || fail "lirex.1 does not describe --service"
# A section for every command that lirexctl lists.
commands=$("$root/usr/bin/lirexctl" help | sed -n 's/^  lirexctl \([a-z][a-z0-9-]*\).*/\1/p' | grep -vx help | sort -u)
[ -n "$commands" ] || fail "lirexctl help lists no command"
for command in $commands; do
  grep -qE "^   $command( |$)" "$work/lirexctl.txt" || fail "lirexctl.1 has no section for the command $command"
done

# The USB adapters belong to the dialout group only, never to whoever sits at the console.
rule="$root/usr/lib/udev/rules.d/70-lirex.rules"
grep -q 'GROUP="dialout"' "$rule" || fail "the udev rule does not give the adapters to dialout"
if grep -v '^#' "$rule" | grep -q uaccess; then
  fail "the udev rule gives the adapters to the user of the local session"
fi
# The clock unit's set-up lines create the password file private by themselves (chmod does
# nothing here), whatever the umask of the shell that runs them.
setup=$(sed -n 's/^#   //p' "$root/usr/lib/systemd/user/lirex-clock.service")
[ -n "$setup" ] || fail "lirex-clock.service shows no set-up lines"
mkdir "$work/home"
(cd "$work/home" && HOME="$work/home" && umask 022 && chmod() { :; } && eval "$setup") \
  || fail "the set-up lines of lirex-clock.service fail"
[ "$(stat -c %a "$work/home/.config/lirex/device.env" 2>/dev/null)" = 600 ] \
  || fail "the set-up lines of lirex-clock.service create the password file readable by others"

[ "$("$root/usr/bin/lirex" --version)" = "lirex $version" ] || fail "lirex --version is not $version"
[ "$("$root/usr/bin/lirexctl" --version)" = "lirexctl $version" ] || fail "lirexctl --version is not $version"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) of the package failed" >&2
  exit 1
fi
echo "the package $(basename "$deb") passed its checks"
