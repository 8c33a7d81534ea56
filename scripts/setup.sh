#!/usr/bin/env bash
# Installs every Debian package the suite needs to build, run and test, and makes
# the machine's font map and settings folder. Safe to run again: it asks dpkg
# once which of the packages are installed and makes only what is missing, so a
# run with nothing to do ends at once, whatever else the machine's updates
# changed in its package list.
#   scripts/setup.sh --check   writes nothing: exit 0 when a run has nothing to
#                              do; otherwise exit 1, naming in Chinese the
#                              packages missing and what is not made
set -euo pipefail
FONTCONF=/etc/fonts/conf.d/65-folium-cjk.conf
check=0
if [ "${1:-}" = --check ]; then check=1; fi

PACKAGES=(
  # toolchain
  g++ cmake ninja-build pkg-config git ccache
  # Qt 6: widgets, SQL drivers, print support
  qt6-base-dev libqt6sql6-sqlite libqt6sql6-psql libgl-dev
  # Qt's own dialogs (print preview, page set-up, file and font dialogs) in Chinese
  qt6-translations-l10n
  # the capture control: Qt Multimedia and the GStreamer elements it uses for
  # the camera (v4l2) and for motion-JPEG AVI recording (jpeg, avi)
  qt6-multimedia-dev gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  # SQLite's own interface: the online backup that restores a database in place,
  # the pinyin collation and like on each SQLite connection
  libsqlite3-dev
  # libraries the programs link
  libyaz-dev libxml2-dev libxslt1-dev libsodium-dev libxlsxwriter-dev libzint-dev
  # the import wizard's sources: Excel workbooks (FreeXL) and Access databases (mdbtools)
  libfreexl-dev mdbtools-dev
  # PostgreSQL's client library: the password verifier of the terminals' login
  libpq-dev
  # the locale sources the tests make the Simplified Chinese locale from where the
  # machine has none (scripts/make-test-locale.sh)
  locales
  # the import tests write their workbooks and dBase/FoxPro tables with these
  python3-xlwt python3-dbf
  # tests and benchmarks (unzip: the workbook tests read back the written sheets)
  libgtest-dev libgmock-dev libbenchmark-dev unzip
  # the linker the build uses where installed
  lld
  # servers and tools the tests start
  postgresql yaz idzebra-2.0 idzebra-2.0-examples libcatmandu-ris-perl
  # the test server's second host (a network namespace whose line a test cuts)
  iproute2
  # fonts and desktop (Chinese text on screen and on paper)
  fonts-noto-cjk fontconfig xvfb xauth xdg-utils
  # a window manager and X tools for the tests that check what is in front on a real screen
  openbox x11-utils
  # looking at output
  poppler-utils imagemagick
  # reading printed barcodes back (the barcode-label tests)
  zbar-tools
  # driving a program's windows on the test display (keys and clicks for screenshots)
  xdotool
)

# The packages of the list not installed, asked of dpkg at once.
installed=" $(dpkg-query -W -f='${Package} ${Status}\n' "${PACKAGES[@]}" 2>/dev/null |
  sed -n 's/ install ok installed$//p' | tr '\n' ' ' || true)"
missing=()
for p in "${PACKAGES[@]}"; do
  case "$installed ${missing[*]} " in *" $p "*) ;; *) missing+=("$p") ;; esac
done

if [ "$check" = 1 ]; then
  found=()
  if [ "${#missing[@]}" -gt 0 ]; then
    list=$(printf '、%s' "${missing[@]}")
    found+=("缺少软件包 ${list#、}")
  fi
  [ -f "$FONTCONF" ] || found+=("缺少字体映射 $FONTCONF")
  [ -d /etc/folium ] || found+=("缺少本机的设置文件夹 /etc/folium")
  [ ! -d /etc/folium ] || [ "$(stat -c %g /etc/folium)" != 0 ] ||
    found+=("本机的设置文件夹 /etc/folium 属于用户组 root，不属于馆员的用户组 folium")
  [ "${#found[@]}" -gt 0 ] || exit 0
  list=$(printf '；%s' "${found[@]}")
  echo "${list#；}"
  exit 1
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
have_root() { [ -z "$SUDO" ] || command -v sudo >/dev/null; }  # sudo may still refuse
need_root() {
  if ! have_root; then
    echo "scripts/setup.sh: $1 needs root rights: run it as root, or install sudo" >&2
    exit 1
  fi
}

if [ "${#missing[@]}" -gt 0 ]; then
  need_root "installing ${missing[*]}"
  # sudo drops the environment: hand the setting to apt-get through env.
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -q
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The forms and printed pages name Windows fonts; map them to the CJK font.
# Only the look of the text depends on it: without root rights the set-up goes on.
if [ ! -f "$FONTCONF" ]; then
  if have_root && $SUDO tee "$FONTCONF" >/dev/null <<'XML'
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <alias binding="same"><family>宋体</family><prefer><family>Noto Serif CJK SC</family><family>Noto Sans CJK SC</family></prefer></alias>
  <alias binding="same"><family>SimSun</family><prefer><family>Noto Serif CJK SC</family><family>Noto Sans CJK SC</family></prefer></alias>
  <alias binding="same"><family>新宋体</family><prefer><family>Noto Serif CJK SC</family></prefer></alias>
  <alias binding="same"><family>NSimSun</family><prefer><family>Noto Serif CJK SC</family></prefer></alias>
  <alias binding="same"><family>黑体</family><prefer><family>Noto Sans CJK SC</family></prefer></alias>
  <alias binding="same"><family>SimHei</family><prefer><family>Noto Sans CJK SC</family></prefer></alias>
  <alias binding="same"><family>楷体_GB2312</family><prefer><family>Noto Serif CJK SC</family></prefer></alias>
  <alias binding="same"><family>仿宋_GB2312</family><prefer><family>Noto Serif CJK SC</family></prefer></alias>
  <alias binding="same"><family>MS Sans Serif</family><prefer><family>Noto Sans CJK SC</family></prefer></alias>
  <alias binding="same"><family>Arial</family><prefer><family>Noto Sans CJK SC</family></prefer></alias>
</fontconfig>
XML
  then
    command -v fc-cache >/dev/null && $SUDO fc-cache -f >/dev/null 2>&1 || true
  else
    echo "scripts/setup.sh: $FONTCONF not written (needs root rights); Windows font names fall back to fontconfig's choice" >&2
  fi
fi

# The machine's settings folder. The settings file in it is readable by the
# folder's group: the library's staff, whom the administrator adds to the group
# `folium` (adduser NAME folium). The settings tool's first save makes it the
# same way when it comes first; one an earlier settings tool made, root's own
# (0755 root:root, the file root's group), is given the group here, its file too.
if [ ! -d /etc/folium ] && have_root; then
  { getent group folium >/dev/null || $SUDO groupadd --system folium; } &&
    $SUDO install -d -m 0750 -g folium /etc/folium ||
    { echo "scripts/setup.sh: /etc/folium not made; the programs keep each user's settings in his own folder" >&2; }
elif [ -d /etc/folium ] && [ "$(stat -c %g /etc/folium)" = 0 ] && have_root; then
  { getent group folium >/dev/null || $SUDO groupadd --system folium; } &&
    $SUDO chgrp folium /etc/folium && $SUDO chmod 0750 /etc/folium &&
    if [ -f /etc/folium/connect.conf ] && [ ! -L /etc/folium/connect.conf ] &&
       [ "$(stat -c %g /etc/folium/connect.conf)" = 0 ]; then
      $SUDO chgrp folium /etc/folium/connect.conf && $SUDO chmod 0640 /etc/folium/connect.conf
    fi ||
    { echo "scripts/setup.sh: /etc/folium not given to the group folium; the staff cannot read the machine's settings" >&2; }
fi
