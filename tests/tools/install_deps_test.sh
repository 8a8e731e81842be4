#!/bin/sh
# tools/install-deps.sh with stand-ins for id, dpkg, apt-get and sudo: as root
# it runs apt-get itself, as a user it goes through sudo, a user without sudo
# is told what to do, and nothing runs when every package is there.
#   install_deps_test.sh SCRIPT
set -u
script=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# Writes the stand-ins: uid $1, dpkg knows every package when $2 is "all",
# sudo exists when $3 is "sudo". Each logs its call to $work/log.
stand_ins() {
  rm -rf "$work/bin" "$work/log"
  mkdir -p "$work/bin"
  printf '#!/bin/sh\necho %s\n' "$1" >"$work/bin/id"
  if [ "$2" = all ]; then dpkg_status=0; else dpkg_status=1; fi
  # dpkg knows no foreign architecture; adding one is logged.
  printf '#!/bin/sh\ncase "$1" in --print-foreign-architectures) exit 0 ;;\n--add-architecture) echo "dpkg-add $2" >>"%s/log"; exit 0 ;; esac\nexit %s\n' \
    "$work" "$dpkg_status" >"$work/bin/dpkg"
  printf '#!/bin/sh\necho "apt-get $*" >>"%s/log"\n' "$work" >"$work/bin/apt-get"
  if [ "$3" = sudo ]; then printf '#!/bin/sh\necho sudo >>"%s/log"\nexec "$@"\n' "$work" >"$work/bin/sudo"; fi
  chmod +x "$work/bin"/*
}

# check NAME UID PACKAGES SUDO EXPECTED-STATUS EXPECTED-LOG [SET...]
check() {
  stand_ins "$2" "$3" "$4"
  name=$1 want_status=$5 want_log=$6
  shift 6
  PATH="$work/bin:/usr/bin:/bin" sh "$script" "$@" >"$work/out" 2>&1
  status=$?
  log=$(cat "$work/log" 2>/dev/null | sed 's/ .*//' | tr '\n' ' ')
  if [ "$status" != "$want_status" ] || [ "$log" != "$want_log" ]; then
    echo "FAIL $name: status $status (want $want_status), calls '$log' (want '$want_log')"
    cat "$work/out"
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}

check "root without sudo" 0 none nosudo 0 "apt-get apt-get "
check "user with sudo" 1000 none sudo 0 "sudo apt-get sudo apt-get "
check "user without sudo" 1000 none nosudo 1 ""
check "nothing missing" 1000 all nosudo 0 ""
check "arm64: the architecture before the lists" 0 none nosudo 0 "dpkg-add apt-get apt-get " arm64
check "arm64 through sudo" 1000 none sudo 0 "sudo dpkg-add sudo apt-get sudo apt-get " arm64
check "arm64 with nothing missing" 0 all nosudo 0 "" arm64
[ "$failures" -eq 0 ]
