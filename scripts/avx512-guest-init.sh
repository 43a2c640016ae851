#!/bin/busybox sh
# shellcheck shell=dash
# The first program of the emulated machine that scripts/test-avx512-emulated
# boots (busybox's shell, as /init of its initramfs): checks that the
# processor has what the AVX-512 level needs, runs the conversion's tests of
# every level the processor has and the light tests with CHROMASTRANDER_CPU=
# avx512, renders the footage in /footage at avx512 and at avx2 and compares
# each palette with the one the host rendered at avx2, then powers off.
# Everything it prints goes to the second serial port, which the host keeps
# as a file and reads; the kernel's own messages go to the first.
#
# /etc/avx512-run.conf names the tool and the test program (at the paths the
# host built them at, which the tests have compiled in) and the renders.
/bin/busybox --install -s /bin
mount -t proc proc /proc
mount -t sysfs sysfs /sys
mount -t devtmpfs devtmpfs /dev
mount -t tmpfs tmpfs /tmp
exec >/dev/ttyS1 2>&1
# shellcheck disable=SC1091 # written by the host into the image
. /etc/avx512-run.conf
export LD_LIBRARY_PATH=/usr/lib/x86_64-linux-gnu:/usr/lib HOME=/tmp TMPDIR=/tmp

echo "== processor: $(grep -m1 '^model name' /proc/cpuinfo | cut -d: -f2-)"
flags=" $(grep -m1 '^flags' /proc/cpuinfo | cut -d: -f2-) "
missing=
for flag in $REQUIRED_FLAGS; do
    case "$flags" in
    *" $flag "*) echo "flag $flag: present" ;;
    *)
        echo "flag $flag: MISSING"
        missing="$missing $flag"
        ;;
    esac
done
# Without them the AVX-512 rows would only be skipped: nothing is run.
if [ -n "$missing" ]; then
    echo "== stopped: the processor lacks$missing"
    sync
    sleep 1
    poweroff -f
fi

# The level asked for must be taken, not refused (exit 2) as on a processor
# without it, and --verbose must name it.
echo "== level"
CHROMASTRANDER_CPU=avx512 "$TOOL" render --frames 1 -o /tmp/level.png --verbose >/tmp/level.out 2>&1
echo "level avx512 exit: $?"
grep -m1 '^processor ' /tmp/level.out | sed 's/^/level line: /'
grep '^chromastrander:' /tmp/level.out | sed 's/^/level said: /'

# Each run prints gtest's own lines; the host reads each test's result.
run_tests() { # NAME LEVEL FILTER
    echo "== tests $1"
    if [ "$2" = widest ]; then
        "$TOOL_TESTS" --gtest_filter="$3" --gtest_color=no
    else
        CHROMASTRANDER_CPU=$2 "$TOOL_TESTS" --gtest_filter="$3" --gtest_color=no
    fi
    echo "tests $1 exit: $?"
}
run_tests levels widest "$LEVEL_FILTER"
run_tests avx512 avx512 "$FORCED_FILTER"

echo "== renders"
mkdir -p /tmp/renders
while read -r name args; do
    [ -n "$name" ] || continue
    for level in avx512 avx2; do
        out=/tmp/renders/$name.$level
        # shellcheck disable=SC2086 # the render's arguments, one a word
        if ! CHROMASTRANDER_CPU=$level "$TOOL" render $args -o "$out.png" --colors "$out.csv" \
            >"$out.log" 2>&1; then
            echo "render $name $level: FAILED: $(tail -1 "$out.log")"
        elif cmp -s "$out.csv" "/expected/$name.csv" && cmp -s "$out.png" "/expected/$name.png"; then
            echo "render $name $level: same"
        else
            echo "render $name $level: DIFFERENT"
            diff "/expected/$name.csv" "$out.csv" | head -6
        fi
    done
done </etc/avx512-renders

echo "== end"
sync
sleep 1
poweroff -f
