# Which build the Wine commands run: sourced, not run (by setup.sh,
# wine-env.sh and test.sh).
# Users get the 32-bit quorvane.exe, so the tests, the run command and the
# benchmark run the 32-bit build in a 32-bit Wine prefix wherever the host
# runs 32-bit code; elsewhere the 64-bit build of the same sources.
# QUORVANE_TESTS_64=1 forces the 64-bit build.

# Whether this host runs 32-bit x86 code: a 96-byte i386 program that only
# calls exit(42) is written and run. It installs nothing and needs no
# compiler; a kernel without 32-bit support refuses to start it.
host_runs_32bit() {
  local probe rc=0
  probe=$(mktemp "${TMPDIR:-/tmp}/quorvane-probe32.XXXXXX") || return 1
  # ELF header, one loadable segment, then: mov eax,1; mov ebx,42; int 0x80.
  printf '\177ELF\1\1\1\0\0\0\0\0\0\0\0\0\2\0\3\0\1\0\0\0\124\200\4\10\64\0\0\0\0\0\0\0\0\0\0\0'\
'\64\0\40\0\1\0\0\0\0\0\0\0'\
'\1\0\0\0\0\0\0\0\0\200\4\10\0\200\4\10\140\0\0\0\140\0\0\0\5\0\0\0\0\20\0\0'\
'\270\1\0\0\0\273\52\0\0\0\315\200' >"$probe"
  chmod +x "$probe"
  "$probe" 2>/dev/null || rc=$?
  rm -f "$probe"
  [ "$rc" = 42 ]
}

# Sets QUORVANE_BITS to 32 or 64: the word size of the build that runs here.
# With $1 = say, tells in one line why it is not the 32-bit build.
choose_word_size() {
  if [ "${QUORVANE_TESTS_64:-}" = 1 ]; then
    QUORVANE_BITS=64
    [ "${1:-}" != say ] || echo "QUORVANE_TESTS_64=1: running the 64-bit build (build/win64) in a 64-bit Wine prefix instead of the 32-bit exe that users get"
  elif host_runs_32bit; then
    QUORVANE_BITS=32
  else
    QUORVANE_BITS=64
    [ "${1:-}" != say ] || echo "this host runs no 32-bit code: running the 64-bit build (build/win64) in a 64-bit Wine prefix instead of the 32-bit exe that users get"
  fi
  export QUORVANE_BITS
}
