#!/usr/bin/env bash
# check_install_tree.sh PREFIX APP_ID ASPECT: checks one aspect of what cmake --install put
# under PREFIX, with the tools a desktop and a distribution check such files with. Prints what
# is wrong and exits non-zero when anything is.
set -uo pipefail
# A locale every Debian system has, so the tools neither complain of a missing one nor
# translate what is compared below.
export LC_ALL=C.UTF-8
prefix=$1 app_id=$2 aspect=$3
share=$prefix/share
desktop_file=$share/applications/$app_id.desktop
metainfo=$share/metainfo/$app_id.metainfo.xml
mime_package=$share/mime/packages/$app_id.xml
icon=$share/icons/hicolor/scalable/apps/$app_id.svg
man1=$share/man/man1
failed=0

fail() {
  echo "FAIL: $*" >&2
  failed=1
}

# Runs a checker; it must succeed and say nothing on standard error (some tools only warn).
silent() {
  local err
  if ! err=$("$@" 2>&1 >/dev/null); then
    fail "$* failed:"$'\n'"$err"
  elif [ -n "$err" ]; then
    fail "$* warned:"$'\n'"$err"
  fi
}

# The value of a key in the [Desktop Entry] group.
entry_value() {
  sed -n "s/^$1=//p" "$desktop_file"
}

# The text of a manual page as a reader sees it.
rendered_page() {
  MANWIDTH=80 man -E UTF-8 -l "$man1/$1" 2>/dev/null | col -b
}

check_entry() {
  # It prints hints on standard output and still succeeds: any output is a finding.
  local out
  if ! out=$(desktop-file-validate "$desktop_file" 2>&1); then
    fail "desktop-file-validate failed:"$'\n'"$out"
  elif [ -n "$out" ]; then
    fail "desktop-file-validate found:"$'\n'"$out"
  fi
}

check_metainfo() {
  # Errors and warnings fail the validator; infos (a missing content rating, say) only
  # print. Both count here.
  local out
  if ! out=$(appstreamcli validate --no-net "$metainfo" 2>&1); then
    fail "appstreamcli validate failed:"$'\n'"$out"
  elif grep -qE '^[EWI]:' <<<"$out"; then
    fail "appstreamcli validate found:"$'\n'"$out"
  fi
}

check_manpages() {
  local page
  for page in kelpo.1 kelpo-list.1; do
    [ -f "$man1/$page" ] || { fail "$page is not installed"; continue; }
    silent man --warnings -E UTF-8 -l "$man1/$page"
  done
  # Every option each program's --help lists has its entry under OPTIONS of its page: a tag
  # line, indented as far as the section's text, that starts with an option.
  local program help tags option
  for program in kelpo kelpo-list; do
    help=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$prefix/bin/$program" --help) ||
      fail "$program --help failed"
    tags=$(rendered_page "$program.1" | sed -n '/^OPTIONS/,/^[A-Z]/p' | grep -E '^ {7}-')
    while read -r option; do
      grep -qE -- "(^| |,)$option( |,|$)" <<<"$tags" || fail "$program.1 does not document $option"
    done < <(grep -E '^ +-' <<<"$help" | grep -oE '(^ +|, )(-[A-Za-z]|--[a-z-]*)' |
      tr -d ' ,' | sort -u)
  done
}

# The files name each other (program, icon, type, entry) and carry the programs' version.
check_consistency() {
  local program mime_type version
  program=$(entry_value Exec | cut -d' ' -f1)
  [ -x "$prefix/bin/$program" ] || fail "Exec=$program is not an installed program"
  [ "$(entry_value TryExec)" = "$program" ] || fail "TryExec is not $program"
  [ -f "$share/icons/hicolor/scalable/apps/$(entry_value Icon).svg" ] ||
    fail "Icon=$(entry_value Icon) has no installed icon"
  for mime_type in $(entry_value MimeType | tr ';' ' '); do
    grep -q "<mime-type type=\"$mime_type\">" "$mime_package" ||
      fail "MimeType $mime_type is not defined by $mime_package"
    grep -q "<mediatype>$mime_type</mediatype>" "$metainfo" ||
      fail "the metainfo does not provide $mime_type"
  done
  grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" ||
    fail "the metainfo does not launch $app_id.desktop"
  grep -q "<id>$app_id</id>" "$metainfo" || fail "the metainfo's id is not $app_id"
  for program in kelpo kelpo-list; do
    [ -x "$prefix/bin/$program" ] || fail "$program is not installed"
    grep -q "<binary>$program</binary>" "$metainfo" || fail "the metainfo does not provide $program"
  done
  [ -f "$icon" ] || fail "no icon at $icon"
  grep -q '<svg ' "$icon" || fail "$icon is not an SVG picture"

  version=$("$prefix/bin/kelpo-list" --version | cut -d' ' -f2)
  [ -n "$version" ] || fail "kelpo-list --version printed no version"
  grep -q "<release version=\"$version\" date=\"[0-9-]*\"" "$metainfo" ||
    fail "the metainfo has no release $version"
  for page in kelpo.1 kelpo-list.1; do
    grep -q "^\.TH .* \"Kelpo $version\"" "$man1/$page" || fail "$page is not of Kelpo $version"
  done
  if grep -l '@[A-Z_]*@' "$metainfo" "$man1"/*.1; then fail "placeholders left unreplaced"; fi
}

check_programs() {
  source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/smoke.sh"
  local scratch
  scratch=$(mktemp -d)
  kelpo_smoke_test "$prefix/bin" "$scratch" || failed=1
  rm -rf "$scratch"
}

case $aspect in
  entry) check_entry ;;
  metainfo) check_metainfo ;;
  manpages) check_manpages ;;
  consistency) check_consistency ;;
  programs) check_programs ;;
  *) fail "no aspect '$aspect'" ;;
esac
exit $failed
