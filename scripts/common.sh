# Shared by scripts/run and scripts/test: Debian packages and the build.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${VIMEK_BUILD_DIR:-$ROOT/build}"

# What building and running needs (libdw-dev: the build tool that writes the
# program's binary debug file reads its DWARF lines; fonts-liberation: the
# fonts that stand in for "Courier New" and the other fonts the program names;
# libcups2-dev: raw printing of the dot-matrix export; lld: the linker of the
# test executables where the build finds it; clang: the compiler the build
# takes where it is installed, and clang-tools-14 the preprocessor-only scan
# of scripts/check-own-includes).
PACKAGES=(cmake ninja-build clang clang-tools-14 g++ lld ccache pkg-config qt6-base-dev libgl-dev libxkbcommon-dev
  zlib1g-dev libfbclient2 firebird-dev firebird3.0-server-core firebird3.0-utils
  qt6-translations-l10n libdw-dev fonts-liberation libcups2-dev)
# What the tests need besides: GoogleTest, the readers that open the files
# the program writes for other programs (LibreOffice Draw and wmf2svg for the
# metafile exports; fonts-urw-base35 holds the fonts wmf2svg draws with, only
# recommended by its library), the mingw-w64 cross compiler that
# builds the crash reporter's PE fixtures, a second font family set
# (fonts-dejavu-core) for the font box's list, a small window manager (twm)
# for the focus and placement checks under one, with xwininfo (x11-utils)
# reading where the X server has a window and its frame, the barcode decoder (zbar-tools) that reads
# the painted barcodes, a CUPS scheduler with its PDF-to-PostScript filters
# for the paper-source tests' private printer, eu-addr2line (elfutils),
# the crash reporter's lookup benchmark's baseline, the glibc charmaps
# (locales: CP1250, for the Slovak Windows code page the Calc checks make a
# locale of), python3, whose csv module reads the CSV exports,
# python3-dbfread, Python's reader of the dBASE tables the program writes,
# python3-openpyxl, which reads the cell types of the spreadsheet exports, and
# python3-clang-14, clang's syntax tree for the check of the file writes,
# strace, which tells in what order an export's settling changed a stick
# and put it on the disk, and slows a stick's driver as a failing stick is
# slow, dbus-daemon, whose dbus-run-session gives the program started on
# Xvfb the session bus a desktop has,
# and the FAT, exFAT and ext4 sticks the exports are tried on (fusefat,
# exfat-fuse with their mkfs tools in dosfstools and exfatprogs, e2fsprogs,
# losetup and blkid in mount and util-linux, and mtools, which renames a FAT
# stick's folder as another computer would: fusefat loses the entries of a
# folder it renames).
TEST_PACKAGES=(googletest libgtest-dev libgmock-dev xvfb xauth xdotool twm x11-utils poppler-utils qpdf
  libxml2-utils libreoffice-calc-nogui libreoffice-base-drivers desktop-file-utils tidy libreoffice-writer-nogui
  libreoffice-draw-nogui libwmf-bin fonts-urw-base35 fonts-dejavu-core zbar-tools
  gcc-mingw-w64-i686-win32 binutils-mingw-w64-i686 cups cups-client cups-filters elfutils locales python3
  python3-dbfread python3-openpyxl python3-clang-14 fusefat exfat-fuse dosfstools exfatprogs
  e2fsprogs mount util-linux mtools strace dbus-daemon)

# The private Firebird server of a test run (scripts/fbserver.sh), where the
# environment names no server of its own (VIMEK_FB_DATABASE).
FB_SERVER_PACKAGES=(firebird3.0-server)

# What scripts/fuzz needs besides: clang with its libFuzzer and sanitizer
# runtimes. scripts/test installs them too: the layer check configures the
# fuzz configuration, which CMake cannot without them.
FUZZ_PACKAGES=(clang libclang-rt-14-dev)

# install_packages [extra packages...]
install_packages() {
  local missing=()
  for p in "${PACKAGES[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
  else
    echo "Missing packages; install them with:" >&2
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
}

# The locale the tests run in (cmake/Vimek.cmake): the users' own, Slovak
# with UTF-8, unless VIMEK_TEST_LOCALE names another (C.UTF-8, C ...).
TEST_LOCALE="${VIMEK_TEST_LOCALE:-sk_SK.UTF-8}"
# The locale whose paper is Letter: the paper tests run LibreOffice with it
# as LC_PAPER, so that a file without a page setup of its own does not come
# out on the report's A4 by chance (LibreOffice takes its default paper from
# LC_PAPER; it ignores PAPERSIZE unless libpaper's paperconf is installed).
LETTER_PAPER_LOCALE=en_US.UTF-8

# Makes the tests' locales where the machine lacks them.
ensure_test_locales() {
  ensure_locale "$TEST_LOCALE"
  ensure_locale "$LETTER_PAPER_LOCALE"
}

# ensure_locale NAME: makes the locale where the machine lacks it (a fresh
# Debian has C and C.UTF-8 only): listed in /etc/locale.gen, so that the
# locales package's own runs of locale-gen keep it. Without root it only says
# how.
ensure_locale() {
  local name="$1" language codeset
  language="${name%%.*}"
  codeset="${name#*.}"
  [ "$codeset" = "$name" ] && return 0 # C, POSIX: always there
  # locale -a writes the code set in lower case without dashes (sk_SK.utf8).
  locale -a 2>/dev/null | grep -qix "$language.$(echo "$codeset" | tr -d -- - | tr '[:upper:]' '[:lower:]')" && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "The tests' locale $name is missing; make it with:" >&2
    echo "  sudo localedef -i $language -f $codeset $name" >&2
    return 0
  fi
  if [ -f /etc/locale.gen ] && command -v locale-gen >/dev/null; then
    grep -qx "$name $codeset" /etc/locale.gen || echo "$name $codeset" >>/etc/locale.gen
    locale-gen >/dev/null
  else
    localedef -i "$language" -f "$codeset" "$name"
  fi
}

# configuration_args NAME: the CMake options of one of the configurations
# the project builds (scripts/configurations), in the array CONFIGURATION.
configuration_args() {
  local name rest
  while read -r name rest; do
    [ "$name" = "$1" ] || continue
    eval "CONFIGURATION=($rest)"
    return 0
  done < <(grep -v '^[[:space:]]*#' "$ROOT/scripts/configurations")
  echo "scripts/configurations has no configuration $1" >&2
  return 1
}

# VIMEK_JOBS limits the parallel compile and test jobs, and the compilers each
# check runs at once (default: one per core).
# The generator and build type are those scripts/check-layers configures with.
configure_build() {
  cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
}

compile_build() {
  cmake --build "$BUILD_DIR" ${VIMEK_JOBS:+-j "$VIMEK_JOBS"}
}

build() {
  configure_build "$@"
  compile_build
}

# The formatter the sources are checked with: one pinned version, as another
# version lays some constructs out differently.
FORMAT_PACKAGES=(clang-format-14)
CLANG_FORMAT=clang-format-14

# format_sources <clang-format options...>: every tracked C++ source (the
# .inc files are data tables and keep their rows).
format_sources() {
  (cd "$ROOT" && git ls-files -z '*.cpp' '*.h' | xargs -0 -P "$(nproc)" -n 50 "$CLANG_FORMAT" "$@")
}

# Fails, naming the files and the command that fixes them, when a source is
# not laid out as .clang-format says.
check_format() {
  local off
  off="$(format_sources --dry-run 2>&1 | grep -o '^[^:]*:[0-9]*:[0-9]*: warning' | cut -d: -f1 | sort -u || true)"
  [ -z "$off" ] && return 0
  echo "These sources are not formatted as .clang-format says:" >&2
  echo "$off" | sed 's/^/  /' >&2
  echo "Format them with: scripts/format" >&2
  return 1
}

# The program rounds no money by hand: every amount goes through
# util/MoneyArithmetic (scripts/README.md, "check-money-rounding").
check_money_rounding() {
  python3 "$ROOT/scripts/check-money-rounding" "$ROOT"
}

# The include and CMake dependencies between folders keep to the table of
# docs/ARCHITECTURE.md ("Allowed dependencies"), as CMake and the compiler
# have them in every configuration of scripts/configurations; the check
# configures them into build trees of its own beside the build's, which it
# keeps with the preprocessor's results.
check_layers() {
  python3 "$ROOT/scripts/check-layers" --build "$BUILD_DIR/check-layers" "$ROOT"
}

# What only the built tree shows keeps to the table too: the symbols each
# library takes from the others, the includes of the generated sources.
check_built_layers() {
  python3 "$ROOT/scripts/check-layers" --built "$BUILD_DIR" "$ROOT"
}

# No code of the program writes a file but the durable writer, as the built
# objects' symbols and clang's syntax tree of their sources tell; the trees
# read are kept in the build for the next run.
check_file_writes() {
  python3 "$ROOT/scripts/check-file-writes" "$BUILD_DIR" "$ROOT"
}

# Every file dialog of the program is its own, starts where the user last
# chose a file, and each save dialog has its row in tests/main SaveDialogs.
check_file_dialogs() {
  python3 "$ROOT/scripts/check-file-dialogs" "$BUILD_DIR" "$ROOT"
}

# Each source compiles as itself, though the build gives it a precompiled
# prelude: a source that does not include the whole prelude on its own is
# compiled without it.
check_own_includes() {
  python3 "$ROOT/scripts/check-own-includes" "$BUILD_DIR" "$ROOT"
}

# step NAME COMMAND...: runs one step of a run and then prints what it took,
# in wall time and in the CPU time of everything it ran (which other load on
# the machine barely changes), so that a slow run shows where the time went.
step() {
  local TIMEFORMAT="== $1: %0R s (CPU %0U s user, %0S s system)"
  shift
  time "$@"
}

# Every CTest entry has a time limit of its own, every entry that runs a
# program of the build has the tests' environment (vimek_add_test_entry:
# the locale, the sanitizers' settings), and every test of a test program
# runs in exactly one entry; scripts/check-test-entries names each entry
# and each test that does not.
check_test_entries() {
  python3 "$ROOT/scripts/check-test-entries" "$BUILD_DIR"
}

# What a test run needs on the machine: its packages, its private server's
# among them where it starts one, and the tests' locales. Only then are the
# system's temporary folders listed (TEMPORARY_BEFORE): nothing the run
# makes, its build's tools included, stays there (check_nothing_left at its
# end), but what a package's own set-up makes there is the machine's (the
# server's makes its lock folder, firebird, as it makes its security
# database), and a fresh machine installs it in the run. From then on every
# process of the run carries the run's mark in its environment
# (VIMEK_TEST_RUN), which tells it from the machine's other programs.
prepare_machine() {
  local server=()
  [ -n "${VIMEK_FB_DATABASE:-}" ] || server=("${FB_SERVER_PACKAGES[@]}")
  install_packages "${TEST_PACKAGES[@]}" "${FORMAT_PACKAGES[@]}" "${FUZZ_PACKAGES[@]}" "${server[@]}"
  ensure_test_locales
  TEMPORARY_BEFORE="$(temporary_entries)"
  VIMEK_TEST_RUN="$$.$(date +%s%N)"
  export VIMEK_TEST_RUN
}

# The system's temporary folder.
SYSTEM_TEMPORARY=/tmp

# The entries of the system's temporary folders (SYSTEM_TEMPORARY, and the
# one TMPDIR names where it is another), one a line: owner, a tab, path.
temporary_entries() {
  local folder
  # An entry removed while find reads the folder makes it fail.
  for folder in "$SYSTEM_TEMPORARY" "${TMPDIR:-$SYSTEM_TEMPORARY}"; do
    [ ! -d "$folder" ] || find "$folder" -mindepth 1 -maxdepth 1 -printf '%u\t%p\n' 2>/dev/null || true
  done | LC_ALL=C sort -u
}

# A test run keeps everything it makes in a folder of its own, which it
# removes at its end (every entry's TMPDIR, cmake/TestFolder.cmake), and the
# build's tools theirs in the build. Fails, naming them, where the run left
# entries in the system's temporary folders all the same: each one new since
# `before` (temporary_entries) that belongs to another account than the
# run's (the tests run helpers as other accounts) or that is named as the
# tests' programs name theirs where they go past TMPDIR (Qt's folders, the
# tests' own, the office's pipe, the X server's lock and socket folder, the
# embedded engine's lock folder), unless a running program outside the run
# holds it (scripts/entries-of-the-run): what the machine's other programs
# write there meanwhile, an office the user opened among them, is not
# judged. The office's own temporary folder (lu*.tmp) follows TMPDIR, so in
# the system's folder it is another office's.
check_nothing_left() {
  local before="$1" new left
  new="$(LC_ALL=C comm -13 <(printf '%s\n' "$before") <(temporary_entries) |
    awk -F'\t' -v me="$(id -un)" '{ name = $2; sub(/.*\//, "", name) }
      $1 != me || name ~ /^(qt_temp-|test_|Vimek|vimek-|runtime-|OSL_PIPE_|\.X[0-9]+-lock$|\.X11-unix$|firebird$)/' || true)"
  # Where the holders cannot be told, every such entry is named.
  left="$(printf '%s\n' "$new" | python3 "$ROOT/scripts/entries-of-the-run")" || left="$new"
  [ -z "$left" ] && return 0
  echo "The run left these in the system's temporary folder (owner, path), outside its own:" >&2
  echo "$left" | sed 's/^/  /' >&2
  return 1
}

# The program's folder in the build (bin/) holds the user's files beside the
# build's: the settings file, the database, the backups, the crash log and
# the templates he saved (cmake/README.md). A test never starts the program
# there nor reads or writes them (tests/README.md). Every entry of `folder`,
# one a line: its path, a tab, its type, mode, owner, size and the time it
# was last changed (in nanoseconds; a folder's changes when an entry is made
# or removed in it).
program_folder_state() {
  [ ! -d "$1" ] || find "$1" -printf '%p\t%y %m %u:%g %s %T@\n' | LC_ALL=C sort
}

# Fails, naming each entry of `folder` that was made, changed or removed
# since `before` (program_folder_state): the tests wrote into the program's
# folder (or a program started from there meanwhile did).
check_program_folder_kept() {
  local folder="$1" before="$2" changed
  changed="$(awk -F'\t' 'FILENAME == ARGV[1] { was[$1] = $2; next } { now[$1] = $2 }
    END {
      for (path in was) if (!(path in now)) print "removed: " path; else if (was[path] != now[path]) print "changed: " path
      for (path in now) if (!(path in was)) print "made: " path
    }' <(printf '%s\n' "$before" | grep -v '^$' || true) <(program_folder_state "$folder") | LC_ALL=C sort)"
  [ -z "$changed" ] && return 0
  echo "The run wrote into the program's folder $folder, which holds the user's files:" >&2
  echo "$changed" | sed 's/^/  /' >&2
  return 1
}

# Under CI a skipped test is a failure: a skip there means a package or a
# service that the scripts should have provided is missing.
check_no_skips() {
  [ -n "${CI:-}" ] || return 0
  local log="$1/Testing/Temporary/LastTest.log" skipped
  [ -f "$log" ] || return 0
  skipped="$(grep -a '^\[  SKIPPED \] [A-Za-z]' "$log" | sed 's/ (.*//' | sort -u || true)"
  [ -z "$skipped" ] && return 0
  echo "Tests skipped under CI:" >&2
  echo "$skipped" >&2
  return 1
}
