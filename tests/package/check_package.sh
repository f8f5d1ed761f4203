#!/usr/bin/env bash
# Builds the Debian package from a build tree, unpacks it into a temporary root and looks over
# what it installs: tests/package/check_package.sh BUILD_DIR VERSION
set -uo pipefail
build=$1
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

status=0
fail() {
    echo "FAIL: $*"
    status=1
}

if ! cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log"
    echo "FAIL: cpack"
    exit 1
fi
deb=$work/out/qxbench_${version}_$(dpkg --print-architecture).deb
[[ -f $deb ]] || { ls "$work/out"; echo "FAIL: no $deb"; exit 1; }
root=$work/root
dpkg-deb -x "$deb" "$root" || { echo "FAIL: dpkg-deb -x"; exit 1; }

# The control fields: the version, and dependencies both found in the programs and named.
[[ $(dpkg-deb -f "$deb" Version) == "$version" ]] || fail "package version $(dpkg-deb -f "$deb" Version)"
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libqt6widgets6 libqt6serialport6 libqt6charts6 libqt6core6 libc6 qt6-qpa-plugins \
    libqt6sql6-sqlite libqt6sql6-psql qt6-translations-l10n fonts-noto-cjk; do
    [[ $depends == *"$needed"* ]] || fail "Depends lacks $needed: $depends"
done
outside=$(dpkg-deb -c "$deb" | awk '{print $6}' | grep -v '^\./$' | grep -v '^\./usr/' || true)
[[ -z $outside ]] || fail "files outside /usr: $outside"

# The programs run from the unpacked tree and tell the package's version.
for program in qxbench qxctl qxsim; do
    [[ -x $root/usr/bin/$program ]] || { fail "no /usr/bin/$program"; continue; }
    said=$("$root/usr/bin/$program" --version 2>&1)
    [[ $said == "$program $version" ]] || fail "$program --version said: $said"
done
"$root/usr/bin/qxsim" --help | grep -q -- '--module' || fail "qxsim --help"

id=org.qxbench.QxBench
share=$root/usr/share
desktop-file-validate "$share/applications/$id.desktop" || fail "desktop entry"
grep -q '^Exec=qxbench$' "$share/applications/$id.desktop" || fail "desktop entry Exec"
appstreamcli validate --no-net --pedantic "$share/metainfo/$id.metainfo.xml" ||
    fail "metainfo"
grep -q "release version=\"$version\"" "$share/metainfo/$id.metainfo.xml" || fail "metainfo release"
[[ -s $share/icons/hicolor/scalable/apps/$id.svg ]] || fail "scalable icon"
file "$share/icons/hicolor/48x48/apps/$id.png" | grep -q '48 x 48' || fail "48 px icon"

# The manual pages format without a warning and name the serial group.
for program in qxbench qxctl qxsim; do
    page=$share/man/man1/$program.1.gz
    [[ -f $page ]] || { fail "no manual page $program(1)"; continue; }
    text=$(MANWIDTH=80 man --warnings -l "$page" 2>"$work/man.err")
    if [[ -s $work/man.err || $text != *"$version"* ]]; then
        fail "man $program: $(cat "$work/man.err")"
    fi
    [[ $program == qxsim || $text == *dialout* ]] || fail "man $program says nothing of dialout"
done

# The completions: what bash offers after the words given, with the unpacked programs on PATH.
completions=$share/bash-completion/completions
offers() {
    PATH=$root/usr/bin:$PATH bash --norc --noprofile -c '
        source "$1/$2"
        shift
        COMP_WORDS=("$@")
        COMP_CWORD=$(($# - 1))
        handler=$(complete -p "$1" | awk "{print \$3}")
        "$handler" "$1" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
        printf "%s\n" "${COMPREPLY[@]}"' _ "$completions" "$@"
}
expect_offer() {
    local wanted=$1
    shift
    offers "$@" | grep -qx -- "$wanted" || fail "completion of '$*' lacks $wanted: $(offers "$@" | tr '\n' ' ')"
}
for program in qxbench qxctl qxsim; do
    [[ -e $completions/$program ]] || fail "no completion for $program"
done
expect_offer scan qxctl sc
expect_offer --first qxctl scan --fi
expect_offer --register qxctl --demo write --re
expect_offer e qxctl read --parity e
offers qxctl read --fi | grep -q . && fail "qxctl read offers --first"
expect_offer --fault-rate qxsim --fault-r
expect_offer badcrc,late qxsim --fault badcrc,la
expect_offer ac24 qxsim --module 5 : ac2
expect_offer 5:ac24 qxsim --module 5:ac2
expect_offer --demo qxbench --de

# Lintian's errors fail the test; its warnings are shown here.
lintian --fail-on error --tag-display-limit 0 "$deb" || fail "lintian"

if ((status == 0)); then
    echo "qxbench_${version} package checked"
fi
exit $status
