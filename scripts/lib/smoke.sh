# Shared by scripts/package and the install tree's tests: runs installed programs as a user
# would, from the folder they were installed to. Sourced, not run.

# kelpo_write_psx_exe FILE: a small PS-X EXE with its entry at 0x80010000: "ADDIU v0, zr, 1"
# then "JR ra", the rest of its one 2 KiB block zero.
kelpo_write_psx_exe() {
  {
    printf 'PS-X EXE\0\0\0\0\0\0\0\0'
    printf '\0\0\1\200\0\0\0\0\0\0\1\200\0\10\0\0' # pc0, gp0, load address, text size
    head -c $((0x800 - 0x20)) /dev/zero
    printf '\1\0\2\44\10\0\340\3'
    head -c $((0x800 - 8)) /dev/zero
  } >"$1"
}

# kelpo_smoke_test BINDIR SCRATCH: kelpo-list from BINDIR prints its version and lists a
# PS-X EXE written into the folder SCRATCH; says what failed and returns non-zero if anything
# did.
kelpo_smoke_test() {
  local bin=$1 scratch=$2 version listing
  if ! version=$("$bin/kelpo-list" --version); then
    echo "kelpo-list --version failed" >&2
    return 1
  fi
  if [[ ! "$version" =~ ^kelpo-list\ [0-9]+(\.[0-9]+)*$ ]]; then
    echo "kelpo-list --version printed '$version'" >&2
    return 1
  fi
  kelpo_write_psx_exe "$scratch/smoke.exe"
  if ! listing=$("$bin/kelpo-list" "$scratch/smoke.exe"); then
    echo "kelpo-list could not list a PS-X EXE" >&2
    return 1
  fi
  if ! grep -qE ':  80010000  .{4} ADDIU v0, zr, 0x0001' <<<"$listing" ||
    ! grep -qE ':  80010004  .{4} JR ra' <<<"$listing"; then
    echo "kelpo-list listed a PS-X EXE wrongly:" >&2
    head -3 <<<"$listing" >&2
    return 1
  fi
  echo "$version runs and lists a PS-X EXE."
}
