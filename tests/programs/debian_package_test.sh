#!/usr/bin/env bash
# The build's Debian package: `cpack -G DEB` makes it, and every shared
# library that ldd shows for its installed files (the program, the window
# module) belongs to a declared dependency. A library a file needs itself
# must come from a package the Depends field names; one loaded through
# another library from a package that those depend on, as installed here.
#   debian_package_test.sh BUILD-DIR [CPACK-OPTION...]
set -euo pipefail
build=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" "$@" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  exit 1
fi
deb=$(find "$work/out" -maxdepth 1 -name '*.deb' | head -1)
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
dpkg-deb -x "$deb" "$work/root"

# The package names of a Depends field, alternatives apart, without versions
# or architectures.
names_of() { tr ',|' '\n\n' | sed -e 's/(.*)//' -e 's/:.*//' -e 's/[[:space:]]//g' | grep -v '^$' | sort -u || true; }

declare -A declared reachable
for p in $(printf '%s\n' "$depends" | names_of); do declared[$p]=1; done
queue=("${!declared[@]}")
while ((${#queue[@]})); do
  p=${queue[0]}
  queue=("${queue[@]:1}")
  [[ -n ${reachable[$p]:-} ]] && continue
  reachable[$p]=1
  # shellcheck disable=SC2207 # package names hold no spaces
  queue+=($(dpkg-query -W -f='${Depends}, ${Pre-Depends}\n' "$p" 2>/dev/null | names_of))
done

# The package that holds a library file; dpkg may know it with or without
# the /usr of a merged /usr.
owner_of() {
  local real candidate found
  real=$(readlink -f "$1")
  for candidate in "$1" "$real" "${1#/usr}" "/usr$1" "${real#/usr}" "/usr$real"; do
    if found=$(dpkg -S "$candidate" 2>/dev/null | head -1) && [ -n "$found" ]; then
      echo "${found%%:*}"
      return 0
    fi
  done
  return 1
}

failures=0
checked=0
while IFS= read -r -d '' file; do
  [ "$(head -c 4 "$file" | od -An -c | tr -d ' ')" = '177ELF' ] || continue
  name=${file#"$work/root"}
  needed=$(readelf -d "$file" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
  while read -r soname arrow path _; do
    [ "$arrow" = '=>' ] || { path=$soname; }
    case $path in /*) ;; not) echo "FAIL $name: $soname is not found"; failures=$((failures + 1)); continue ;; *) continue ;; esac
    checked=$((checked + 1))
    if ! package=$(owner_of "$path"); then
      echo "FAIL $name: no package holds $path"
      failures=$((failures + 1))
    elif grep -qxF "$soname" <<<"$needed"; then
      if [[ -n ${declared[$package]:-} ]]; then echo "ok   $name: $soname from $package, declared"
      else echo "FAIL $name: needs $soname from $package, which Depends does not name"; failures=$((failures + 1)); fi
    elif [[ -n ${reachable[$package]:-} ]]; then
      echo "ok   $name: $soname from $package, through a declared dependency"
    else
      echo "FAIL $name: loads $soname from $package, which no declared dependency brings"
      failures=$((failures + 1))
    fi
  done < <(ldd "$file")
done < <(find "$work/root" -type f -print0)

if [ "$checked" -eq 0 ]; then
  echo "FAIL the package holds no program that loads a library"
  exit 1
fi
echo "$checked libraries checked, $failures not declared"
[ "$failures" -eq 0 ]
