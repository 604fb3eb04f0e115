#!/bin/sh
# Installs the build into a temporary prefix (as a package would) and runs the installed programs
# from there, so nothing may come from the build folder.
# usage: installed_copy_test.sh BUILD_DIR
set -eu
build=$1
stage=$(mktemp -d /tmp/pension-install.XXXXXX)
trap 'rm -rf "$stage"' EXIT INT TERM
fail() { echo "FAILED: $*" >&2; exit 1; }

DESTDIR="$stage" cmake --install "$build" --prefix /usr >/dev/null
usr="$stage/usr"
cli="$usr/bin/pension-cli"
[ -x "$cli" ] && [ -x "$usr/bin/pension-office" ] || fail "programs not installed in bin"
[ "$(ls "$usr/share/pension-office/backgrounds" | wc -l)" -eq 36 ] || fail "gallery not installed"
for size in 16 32 48 256; do
  [ -s "$usr/share/icons/hicolor/${size}x${size}/apps/pension-office.png" ] || fail "icon $size"
done

# The installed tool works on its own: a database, demo data and a report.
work="$stage/work"
mkdir -p "$work"
cd "$work"
db="sqlite:$work/office.sqlite"
export HOME="$work" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
"$cli" --version | grep -q "^pension-cli [0-9]" || fail "--version"
"$cli" --db "$db" init --year 1397 >/dev/null || fail "init"
"$cli" --db "$db" seed-demo --year 1397 --retirees 30 --cases 5 >/dev/null || fail "seed-demo"
"$cli" --db "$db" report cities --pdf "$work/cities.pdf" >/dev/null || fail "report cities"
head -c 5 "$work/cities.pdf" | grep -q "%PDF-" || fail "report is not a PDF"

# Every command of the program is in its manual page.
manual="$usr/share/man/man1/pension-cli.1"
for command in $("$cli" --manual | sed -n 's/^\.B \([a-z-]*\) .*/\1/p'); do
  grep -q "^\.B $command " "$manual" || fail "manual page misses $command"
done
[ -s "$usr/share/man/man1/pension-office.1" ] || fail "manual page of pension-office"
if command -v man >/dev/null; then
  man -l "$manual" >/dev/null 2>&1 || fail "manual page does not render"
fi

desktop="$usr/share/applications/org.pensionoffice.PensionOffice.desktop"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$desktop" || fail "desktop entry"
else
  echo "desktop-file-validate missing: desktop entry not validated"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$usr/share/metainfo/org.pensionoffice.PensionOffice.metainfo.xml" >/dev/null ||
    fail "metainfo"
else
  echo "appstreamcli missing: metainfo not validated"
fi
echo "installed copy works"
