#!/usr/bin/env bash
# Builds the .deb from a build tree and checks it as a distribution would:
# the desktop entry and the metadata validate, the package holds what it must
# with the dependencies it must, lintian finds no errors, the man pages render
# cleanly, the completions know every option, and the installed programs run
# from a temporary root: quillmark-cli --version, and the desktop entry's Exec
# line opening the window on a private X server.
#   check-package.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$1 build_dir=$2
work=$(mktemp -d)
xvfb_pid= app_pid=
cleanup() {
  [[ -n $app_pid ]] && kill "$app_pid" 2>/dev/null
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
app_id=app.quillmark.Quillmark

echo "== desktop entry and metadata"
desktop-file-validate "$source_dir/packaging/$app_id.desktop"
appstreamcli validate --no-net "$build_dir/packaging/$app_id.metainfo.xml"

echo "== package"
(cd "$build_dir" && cpack -G DEB -B "$work/out" >/dev/null)
deb=$(ls "$work"/out/quillmark_*.deb)
contents=$(dpkg-deb -c "$deb" | awk '{print $NF}')
for path in ./usr/bin/Quillmark ./usr/bin/quillmark-cli ./usr/lib/quillmark/libquillmark_cups.so \
  ./usr/lib/quillmark/libquillmark_core.so ./usr/lib/quillmark/libquillmark_widgets.so \
  ./usr/lib/quillmark/libquillmark_pdf.so ./usr/lib/quillmark/libquillmark_bluetooth.so \
  ./usr/lib/quillmark/libquillmark_dnssd.so ./usr/lib/quillmark/libquillmark_notifications.so \
  ./usr/lib/quillmark/libquillmark_network.so \
  ./usr/lib/quillmark/quillmark-webview \
  "./usr/share/applications/$app_id.desktop" "./usr/share/metainfo/$app_id.metainfo.xml" \
  "./usr/share/icons/hicolor/scalable/apps/$app_id.svg" "./usr/share/icons/hicolor/48x48/apps/$app_id.png" \
  "./usr/share/icons/hicolor/256x256/apps/$app_id.png" ./usr/share/man/man1/Quillmark.1.gz \
  ./usr/share/man/man1/quillmark-cli.1.gz ./usr/share/bash-completion/completions/quillmark-cli \
  ./usr/share/zsh/vendor-completions/_quillmark-cli ./usr/share/doc/quillmark/copyright \
  ./usr/share/doc/quillmark/changelog.gz; do
  grep -qxF "$path" <<<"$contents" || fail "the package lacks $path"
done
depends=$(dpkg-deb -f "$deb" Depends)
for runtime in libqt6widgets6 libqt6network6 libqt6bluetooth6 libqt6pdf6 libqcoro6core0 libcups2 libavahi-client3 qt6-qpa-plugins \
  libqt6webenginewidgets6 libqt6webenginecore6-bin; do
  grep -q "\b$runtime\b" <<<"$depends" || fail "Depends lacks $runtime: $depends"
done
# Services the program talks to are recommendations; the test services and the
# build tools are nothing of the package's.
for unwanted in cups-daemon avahi-daemon snmpd dbus-daemon socat xvfb -dev; do
  grep -q -- "$unwanted" <<<"$depends" && fail "Depends names $unwanted: $depends"
done
dpkg-deb -f "$deb" Recommends | grep -q snmp || fail "snmp is not recommended"

echo "== lintian"
lintian_out=$(lintian --allow-root "$deb" 2>&1 || true)
echo "$lintian_out"
grep -q '^E:' <<<"$lintian_out" && fail "lintian reports errors"

echo "== installed into a temporary root"
root=$work/root
dpkg -x "$deb" "$root"
# The browser engine belongs to the help browser alone: the program the user
# starts must not load it (its start-up and memory would pay for it).
program_needs=$(readelf -d "$root/usr/bin/Quillmark")
helper_needs=$(readelf -d "$root/usr/lib/quillmark/quillmark-webview")
grep -qi webengine <<<"$program_needs" && fail "Quillmark links the browser engine"
grep -qi webengine <<<"$helper_needs" || fail "quillmark-webview lacks the engine"
# QtPdf, QtBluetooth, the Avahi client, Qt Network and (for the command line,
# whose GUI-less start has no other use for it) Qt DBus load on first use
# (their modules beside the libraries), and the command line needs no GUI at
# all: what the installed programs load at start says so.
program_loads=$(ldd "$root/usr/bin/Quillmark")
cli_loads=$(ldd "$root/usr/bin/quillmark-cli")
grep -q "libquillmark_widgets.so => $root/usr/bin/../lib/quillmark/" <<<"$program_loads" ||
  fail "Quillmark does not find its libraries: $program_loads"
grep -qiE 'Qt6(Pdf|Bluetooth)' <<<"$program_loads" && fail "Quillmark loads QtPdf or QtBluetooth at start"
grep -qiE 'Qt6(Widgets|Gui|Pdf)' <<<"$cli_loads" && fail "quillmark-cli loads the GUI: $cli_loads"
grep -qi 'libavahi-client' <<<"$program_loads$cli_loads" && fail "a program loads the Avahi client at start"
grep -qi 'libQt6DBus' <<<"$cli_loads" && fail "quillmark-cli loads Qt DBus at start: $cli_loads"
grep -qi 'libQt6Network' <<<"$program_loads$cli_loads" && fail "a program loads Qt Network at start"
version=$(grep -m1 '^project(' "$source_dir/CMakeLists.txt" | sed 's/.*VERSION \([0-9.]*\).*/\1/')
[[ $("$root/usr/bin/quillmark-cli" --version) == "quillmark-cli $version" ]] || fail "installed quillmark-cli --version"
[[ $(env -u DISPLAY "$root/usr/bin/Quillmark" --version) == "Quillmark $version" ]] || fail "installed Quillmark --version"
# The installed program finds its CUPS support library: with no scheduler at
# the address it says it cannot connect, not that the library is missing.
said=$(CUPS_SERVER=127.0.0.1:9 "$root/usr/bin/quillmark-cli" printers 2>&1 || true)
grep -q "could not be loaded" <<<"$said" && fail "installed quillmark-cli: $said"
grep -qi "connect" <<<"$said" || fail "installed quillmark-cli printers said: $said"

echo "== man pages"
for page in "$root"/usr/share/man/man1/*.1.gz; do
  warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null || true)
  [[ -z $warnings ]] || fail "$(basename "$page"): $warnings"
done
zcat "$root/usr/share/man/man1/quillmark-cli.1.gz" | grep -q 'could not look: the network discovery service' ||
  fail "the man page lacks the commands' exit codes"

echo "== completions"
bash -n "$root/usr/share/bash-completion/completions/quillmark-cli"
zsh -n "$root/usr/share/zsh/vendor-completions/_quillmark-cli"
cli=$root/usr/bin/quillmark-cli
for command in $("$cli" --help | awk '/^Commands:$/ {on=1; next} on && /^  [a-z]/ {print $1} on && /^$/ {exit}'); do
  for completion in "$root/usr/share/bash-completion/completions/quillmark-cli" \
    "$root/usr/share/zsh/vendor-completions/_quillmark-cli"; do
    grep -q -- "$command" "$completion" || fail "$(basename "$completion") lacks the command $command"
    for option in $("$cli" "$command" --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
      grep -q -- "$option" "$completion" || fail "$(basename "$completion") lacks $command $option"
    done
  done
done

echo "== the desktop entry's Exec line opens the window"
exec_line=$(sed -n 's/^Exec=//p' "$root/usr/share/applications/$app_id.desktop" | sed 's/ %[fFuU]//')
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.05; done
[[ -s $work/display ]] || fail "Xvfb did not start"
export DISPLAY=":$(cat "$work/display")"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
(cd "$work" && PATH="$root/usr/bin:$PATH" HOME="$work" XDG_CONFIG_HOME="$work/config" exec $exec_line) \
  >"$work/app.log" 2>&1 &
app_pid=$!
# The main window (the toolkit's 1x1 leader window carries the name too).
main_window() { xwininfo -root -tree 2>/dev/null | grep '"Quillmark"' | grep -E ' [0-9]{3,}x[0-9]{3,}\+' | head -1; }
seen=
for _ in $(seq 300); do
  if [[ -n $(main_window) ]]; then seen=1; break; fi
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.1
done
[[ -n $seen ]] || { cat "$work/app.log" >&2; fail "no Quillmark window appeared"; }
echo "window shown: $(main_window | sed 's/^ *//')"
echo "OK"
