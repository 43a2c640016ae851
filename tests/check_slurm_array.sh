#!/usr/bin/env bash
# A folder of films rendered as a Slurm job array, one shard a task, on a
# private cluster started here from Debian's packages: munged on a socket of
# its own with a fresh key, slurmctld and two slurmd on loopback ports, all
# in the foreground and stopped by their PIDs at the end, whatever happens.
# Checks that the array's palettes are the single machine's, byte for byte;
# that a film that fails fails its task while the others finish; that the
# index that runs after the array names every film; and that an array
# cancelled half-way and submitted again renders only what was missing.
#
# Usage: check_slurm_array.sh TOOL SLOW_MODULE SCRATCH
# (SLOW_MODULE: a stand-in module that takes a while over each column.)
set -euo pipefail

tool=$1
slow_module=$2
scratch=$3
# Far above what the cluster takes, so that a hang fails instead of stalling.
patience=120

if [ "$(id -u)" -ne 0 ]; then
    echo "skipped: slurmd runs its jobs as root here"
    exit 77
fi

rm -rf "$scratch"
mkdir -p "$scratch"/{films,logs,state,munge,spool-node1,spool-node2}
cd "$scratch"
chmod 700 munge

pids=()
stop_cluster() {
    local pid
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${pids[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
}
trap stop_cluster EXIT

fail() {
    echo "slurm array: $*" >&2
    for log in "$scratch"/*.log; do
        [ -f "$log" ] && { echo "== $log"; tail -20 "$log"; } >&2
    done
    exit 1
}

# A port nothing listens on.
free_port() {
    local port
    while true; do
        port=$((20000 + RANDOM % 20000))
        if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
            echo "$port"
            return
        fi
    done
}

# Waits until `command` succeeds, or fails saying `what`.
await() {
    local what=$1
    shift
    local deadline=$((SECONDS + patience))
    until "$@" >/dev/null 2>&1; do
        [ $SECONDS -lt $deadline ] || fail "$what"
        sleep 0.1
    done
}

# --- the films: five of their own colours, and one too short for --start ---
films=(amber blue cyan dusk ember)
sources=("color=c=0xd08020:" "color=c=0x2040c0:" "testsrc=" "smptebars=" "color=c=0xc03010:")
for i in "${!films[@]}"; do
    ffmpeg -v error -f lavfi -i "${sources[$i]}size=32x18:rate=24" -frames:v $((12 + 6 * i)) \
        -pix_fmt yuv420p "films/${films[$i]}.nut"
done
ffmpeg -v error -f lavfi -i "color=c=0x808080:size=32x18:rate=24" -frames:v 3 -pix_fmt yuv420p \
    films/fault.nut
all_films=(amber blue cyan dusk ember fault)
count=${#all_films[@]}

# --- the cluster -----------------------------------------------------------
mungekey --create --keyfile=munge/munge.key
chmod 400 munge/munge.key
munged --foreground --force --socket="$scratch/munge/munge.socket" \
    --key-file=munge/munge.key --pid-file="$scratch/munge/munged.pid" \
    --seed-file="$scratch/munge/munged.seed" --log-file="$scratch/munged.log" &
pids+=($!)
await "munged never opened its socket" test -S munge/munge.socket

host=$(hostname -s)
controller_port=$(free_port)
first_port=$(free_port)
second_port=$(free_port)
cat >slurm.conf <<CONF
ClusterName=private
SlurmctldHost=$host(127.0.0.1)
SlurmctldPort=$controller_port
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$scratch/munge/munge.socket
StateSaveLocation=$scratch/state
SlurmdSpoolDir=$scratch/spool-%n
SlurmctldPidFile=$scratch/slurmctld.pid
SlurmdPidFile=$scratch/slurmd-%n.pid
SlurmctldLogFile=$scratch/slurmctld.log
SlurmdLogFile=$scratch/slurmd-%n.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
MpiDefault=none
SwitchType=switch/none
SchedulerType=sched/builtin
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
ReturnToService=2
SlurmdParameters=config_overrides
MinJobAge=600
NodeName=node1 NodeHostname=$host NodeAddr=127.0.0.1 Port=$first_port CPUs=1 State=UNKNOWN
NodeName=node2 NodeHostname=$host NodeAddr=127.0.0.1 Port=$second_port CPUs=1 State=UNKNOWN
PartitionName=films Nodes=node1,node2 Default=YES MaxTime=INFINITE State=UP
CONF
export SLURM_CONF=$scratch/slurm.conf

slurmctld -D -i -f "$SLURM_CONF" &
pids+=($!)
for node in node1 node2; do
    slurmd -D -N "$node" -f "$SLURM_CONF" &
    pids+=($!)
done
nodes_idle() { [ "$(sinfo -h -N -t idle -o %N | sort -u | wc -l)" -eq 2 ]; }
await "the two nodes never came up" nodes_idle

# --- a whole array against a single machine ---------------------------------
options=(--columns 16 --csv --start 4)
"$tool" render films --output-dir single "${options[@]}" >single.out 2>&1 || true

# The README's job script, with the tool named in full.
cat >palettes.sbatch <<SCRIPT
#!/bin/bash
#SBATCH --job-name=palettes
#SBATCH --output=$scratch/logs/%A_%a.out
exec "$tool" render films --output-dir "\$1" ${options[*]} "\${@:2}" \\
    --shard \$SLURM_ARRAY_TASK_ID/\$SLURM_ARRAY_TASK_COUNT
SCRIPT

# Waits until nothing of job `id` is pending or running.
job_over() { [ -z "$(squeue -h -j "$1" -o %i 2>/dev/null)" ]; }
# "TASK STATE" for each task of array `id`.
task_states() {
    scontrol show job -o "$1" | awk '{
        for (i = 1; i <= NF; i++) {
            split($i, pair, "=")
            field[pair[1]] = pair[2]
        }
        print field["ArrayTaskId"], field["JobState"]
    }' | sort -n
}

array=$(sbatch --parsable --array=0-$((count - 1)) palettes.sbatch array)
index=$(sbatch --parsable --dependency=afterany:"$array" --output="$scratch/logs/index.out" \
    --wrap "\"$tool\" index array")
await "the array never ended" job_over "$array"
await "the index never ended" job_over "$index"

for i in "${!all_films[@]}"; do
    expected=COMPLETED
    [ "${all_films[$i]}" = fault ] && expected=FAILED
    state=$(task_states "$array" | awk -v task="$i" '$1 == task { print $2 }')
    [ "$state" = "$expected" ] || fail "task $i (${all_films[$i]}): $state, not $expected"
done
for film in "${films[@]}"; do
    for extension in png csv; do
        cmp -s "single/$film.$extension" "array/$film.$extension" ||
            fail "array/$film.$extension is not the single machine's"
    done
done
grep -q "fault.nut has 3 frames, all skipped by --start" logs/"${array}"_5.out ||
    fail "the failing task said nothing: $(cat logs/"${array}"_5.out)"
grep -q "index.html: ${#films[@]} palettes, 1 film failed" logs/index.out ||
    fail "the index job: $(cat logs/index.out)"
for film in "${all_films[@]}"; do
    grep -q ">$film<" array/index.html || fail "the index does not name $film"
done

# --- cancelled half-way, then submitted again --------------------------------
# One task at a time, each a few seconds long through the slow module, so
# that the cancel comes with some films rendered and some not.
slow=(--plugin "$slow_module")
first=$(sbatch --parsable --array=0-$((count - 1))%1 palettes.sbatch again "${slow[@]}")
records_at_least() { [ "$(ls again/*.json 2>/dev/null | wc -l)" -ge "$1" ]; }
await "the first film never rendered" records_at_least 2
scancel "$first"
await "the cancelled array never ended" job_over "$first"
mkdir before
cp again/*.json before/
done_before=$(ls before | wc -l)
[ "$done_before" -lt "$count" ] || fail "the cancel came after every film had rendered"

second=$(sbatch --parsable --array=0-$((count - 1)) palettes.sbatch again "${slow[@]}")
await "the array submitted again never ended" job_over "$second"
for i in "${!all_films[@]}"; do
    film=${all_films[$i]}
    log=logs/${second}_$i.out
    if [ -f "before/$film.json" ] && grep -q '"succeeded": true' "before/$film.json"; then
        grep -q "1 film: 0 rendered, 1 skipped" "$log" || fail "$film rendered again: $(cat "$log")"
        cmp -s "before/$film.json" "again/$film.json" || fail "$film's record changed"
    elif [ "$film" != fault ]; then
        grep -q "1 film: 1 rendered" "$log" || fail "$film not rendered: $(cat "$log")"
    fi
done
for film in "${films[@]}"; do
    grep -q '"succeeded": true' "again/$film.json" || fail "again/$film.json: not rendered"
done
echo "slurm array: $count films in $count tasks, palettes as on one machine;" \
    "cancelled after $done_before records, the rest rendered when submitted again"
