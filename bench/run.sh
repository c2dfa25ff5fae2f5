#!/usr/bin/env bash
# Benchmarks twinpics-walk against the duplicate finders jdupes, rdfind, fdupes, rmlint and
# duff on the benchmark trees (twinpics-make-trees), checks that its pairs are exactly those
# of fdupes's sets, and writes a Markdown report. `make bench` builds and runs it.
#
#   bench/run.sh [options]
#
# Options (defaults in brackets):
#   --walk PATH            the twinpics-walk to measure [build-release/twinpics-walk]
#   --tools DIR            where twinpics-make-trees and twinpics-bench-measure are [the walk's]
#   --dir DIR              trees and reports, kept between runs [/var/tmp/twinpics-bench]
#   --trees "NAME..."      [photos scanner burst burst40 big wide]
#   --runs N               timed runs of each tool after a warm-up run [3]
#   --long S               a tool whose warm-up run takes longer is timed from that run alone [30]
#   --seed N, --scale F    the trees' seed [1] and a factor on their number of files [1]
#   --before PATH          another twinpics-walk: run it once on each tree and compare its
#                          pair list with the walk's, byte for byte and in order
#   --before-timeout S     give up on the other walk after S seconds [900]
#   --before-skip "NAME..."  trees on which the other walk is not run []
#
# Each tree is read once before its tools run, and each tool runs once to warm up, so every
# timed run finds the files in the page cache. Exits 1 when a check or comparison fails.
set -euo pipefail
export LC_ALL=C

here=$(cd "$(dirname "$0")" && pwd)
repo=$(dirname "$here")
walk=$repo/build-release/twinpics-walk tools="" dir=/var/tmp/twinpics-bench
trees="photos scanner burst burst40 big wide" runs=3 long=30 seed=1 scale=1
before="" before_timeout=900 before_skip=""
while [ $# -gt 0 ]; do
    case "$1" in
    --walk) walk=${2:?}; shift 2 ;;
    --tools) tools=${2:?}; shift 2 ;;
    --dir) dir=${2:?}; shift 2 ;;
    --trees) trees=${2:?}; shift 2 ;;
    --runs) runs=${2:?}; shift 2 ;;
    --long) long=${2:?}; shift 2 ;;
    --seed) seed=${2:?}; shift 2 ;;
    --scale) scale=${2:?}; shift 2 ;;
    --before) before=${2:-}; shift 2 ;;
    --before-timeout) before_timeout=${2:?}; shift 2 ;;
    --before-skip) before_skip=${2:-}; shift 2 ;;
    -h | --help) sed -n '2,/^set -euo/p' "$0" | sed '$d' | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "run.sh: unknown argument $1 (see --help)" >&2; exit 2 ;;
    esac
done

note() { printf '%s\n' "$*" >&2; }
die() { note "run.sh: $*"; exit 2; }

[[ $runs =~ ^[1-9][0-9]*$ && $long =~ ^[0-9]+$ && $before_timeout =~ ^[1-9][0-9]*$ ]] ||
    die "--runs, --long and --before-timeout take whole numbers"
walk=$(realpath "$walk")
tools=${tools:-$(dirname "$walk")}
make_trees=$tools/twinpics-make-trees
measure=$tools/twinpics-bench-measure
for program in "$walk" "$make_trees" "$measure" ${before:+"$before"}; do
    [ -x "$program" ] || die "$program is not a program (make bench builds them)"
done
[ -z "$before" ] || before=$(realpath "$before")
for peer in jdupes rdfind fdupes rmlint duff; do
    command -v "$peer" >/dev/null || die "$peer is missing (make bench installs it)"
done
mkdir -p "$dir/trees" "$dir/reports"
dir=$(realpath "$dir")

# --- the trees ---------------------------------------------------------------------------
# A tree's folder: its name, with the seed and the scale when they are not the defaults, so
# that trees of other seeds or scales are kept beside it. Its summary is FOLDER.made.
tree_folder() {
    local name=$1
    [ "$seed" = 1 ] || name+=-seed$seed
    [ "$scale" = 1 ] || name+=-scale$scale
    echo "$dir/trees/$name"
}

# Makes the tree unless the one kept from before has the same key (generator, seed, scale).
ensure_tree() {
    local name=$1 folder key started=$SECONDS
    folder=$(tree_folder "$name")
    key=$("$make_trees" --seed "$seed" --scale "$scale" --key "$name") || die "no tree named $name"
    if [ -d "$folder" ] && [ -f "$folder.made" ] && [ "$(head -1 "$folder.made")" = "$key" ]; then
        note "Using $folder, made before"
        return
    fi
    note "Making $folder ..."
    rm -rf "$folder" "$folder.made" "$folder.partial" "$folder.partial.made"
    "$make_trees" --seed "$seed" --scale "$scale" "$name" "$folder.partial" >"$folder.partial.made"
    echo "made_in_s=$((SECONDS - started))" >>"$folder.partial.made"
    mv "$folder.partial" "$folder"
    mv "$folder.partial.made" "$folder.made"
    note "  made in $((SECONDS - started)) s"
}

made_value() { sed -n "s/^$2=//p" "$1.made"; }

# Reads every file of the tree once, so that the first tool finds it in the page cache too.
# The caches are emptied first where that is allowed (root): pages of the tree before, read
# more often, would otherwise stay and push out some of this one's.
warm_tree() {
    sync
    echo 3 2>/dev/null >/proc/sys/vm/drop_caches || true
    find "$1" -type f -print0 | xargs -0 cat >/dev/null
}

# The names that twinpics-walk takes for its --type, as an extended regular expression.
type_pattern() {
    case $1 in
    jpeg) echo '\.(jpg|jpeg|JPG|JPEG)$' ;;
    *) echo "\\.($1|$(tr '[:lower:]' '[:upper:]' <<<"$1"))\$" ;;
    esac
}

# --- the runs ----------------------------------------------------------------------------
# The tools of a tree by id: the walk and each peer on the whole tree; where the tree holds
# other files than the candidates, also the peers kept to the candidates' extension.
case_ids() {
    echo walk jdupes rdfind fdupes rmlint duff
    [ "$1" = "$2" ] || echo jdupes-ext duff-ext
}

case_label() {
    case $1 in
    walk) echo twinpics-walk ;;
    before) echo "twinpics-walk BEFORE" ;;
    jdupes) echo "jdupes -r" ;;
    rdfind) echo "rdfind -dryrun true" ;;
    fdupes) echo "fdupes -r" ;;
    rmlint) echo "rmlint -T df" ;;
    duff) echo "duff -r" ;;
    jdupes-ext) echo "jdupes -r -X onlyext:$ext" ;;
    duff-ext) echo "find -name '*.$ext' \\| duff -0" ;;
    esac
}

# Runs one tool once under the measure, in a folder of its own outside the tree (rdfind and
# rmlint write their findings there), and writes the measure's line to $4.
run_once() {
    local id=$1 root=$2 out=$3 record=$4
    local measured=("$measure" --cwd "$out/cwd" --stdout "$out/$id.out" --stderr "$out/$id.err"
        --report "$record" --)
    case $id in
    walk) "${measured[@]}" "$walk" --type "$type" "$root" ;;
    before) "${measured[@]}" timeout -k 10 "$before_timeout" "$before" --type "$type" "$root" ;;
    jdupes) "${measured[@]}" jdupes -r -q "$root" ;;
    rdfind) "${measured[@]}" rdfind -dryrun true -outputname "$out/rdfind.results" "$root" ;;
    fdupes) "${measured[@]}" fdupes -r -q "$root" ;;
    rmlint) # it would keep an old findings file and write the new one under another name
        rm -f "$out/rmlint.sets"
        "${measured[@]}" rmlint -T df -o "fdupes:$out/rmlint.sets" "$root"
        ;;
    duff) "${measured[@]}" duff -r "$root" ;;
    jdupes-ext) "${measured[@]}" jdupes -r -q -X "onlyext:$ext" "$root" ;;
    duff-ext)
        "${measured[@]}" bash -o pipefail -c 'find "$1" -type f -name "*.$2" -print0 | duff -0' \
            bash "$root" "$ext"
        ;;
    esac
}

# The value of name=value in a measure line.
field() { tr ' ' '\n' <<<"$1" | sed -n "s/^$2=//p"; }

first_pair() { awk '/^to the first pair/ { print $5; found = 1 } END { if (!found) print "n/a" }' "$1"; }

# One run of a tool: its measure line, with the walk's time to the first pair added.
run_line() {
    local id=$1 root=$2 out=$3
    run_once "$id" "$root" "$out" "$out/$id.record" || true
    case $id in
    walk | before) echo "$(cat "$out/$id.record") first_pair_s=$(first_pair "$out/$id.err")" ;;
    *) cat "$out/$id.record" ;;
    esac
}

# Times one tool on one tree into $out/ID.runs: a warm-up run, then --runs runs, unless the
# warm-up run took longer than --long, which then is the only run.
measure_case() {
    local id=$1 root=$2 out=$3 line k
    line=$(run_line "$id" "$root" "$out")
    if awk -v wall="$(field "$line" wall_s)" -v long="$long" 'BEGIN { exit !(wall > long) }'; then
        echo "$line" >"$out/$id.runs"
        return
    fi
    : >"$out/$id.runs"
    for ((k = 0; k < runs; ++k)); do
        run_line "$id" "$root" "$out" >>"$out/$id.runs"
    done
}

# The run of median wall time.
median_run() {
    local runs_file=$1
    awk '{ split($1, wall, "="); print wall[2], $0 }' "$runs_file" | sort -n -k1,1 |
        awk -v n="$(wc -l <"$runs_file")" 'NR == int((n + 1) / 2) { sub(/^[^ ]* /, ""); print }'
}

# --- the findings --------------------------------------------------------------------------
sets_pairs() { awk 'BEGIN { RS = ""; FS = "\n"; p = 0 } { p += NF * (NF - 1) / 2 } END { print p }' "$1"; }

# The pairs of identical files a tool reported: k files of one content count k(k-1)/2.
pairs_found() {
    local id=$1 out=$2
    case $id in
    walk | before) wc -l <"$out/$id.out" ;;
    rdfind)
        awk '!/^#/ { id = $2 < 0 ? -$2 : $2; n[id]++ }
             END { p = 0; for (i in n) p += n[i] * (n[i] - 1) / 2; print p }' "$out/rdfind.results"
        ;;
    duff | duff-ext)
        tr '\0' '\n' <"$out/$id.out" | awk '/ files in cluster / { p += $1 * ($1 - 1) / 2 }
                                             END { print p + 0 }'
        ;;
    rmlint) sets_pairs "$out/rmlint.sets" ;;
    *) sets_pairs "$out/$id.out" ;;
    esac
}

# Whether the walk printed exactly the pairs of candidates within fdupes's sets, each once:
# prints OK or MISMATCH, and the differences to $out/pairs.diff.
check_pairs() {
    local root=$1 out=$2
    awk -v root="$root/" -v pattern="$(type_pattern "$type")" '
        BEGIN { RS = ""; FS = "\n" }
        {
            n = 0
            for (k = 1; k <= NF; ++k) {
                name = $k
                if (index(name, root) == 1) name = substr(name, length(root) + 1)
                if (name ~ pattern) member[++n] = name
            }
            for (a = 1; a <= n; ++a)
                for (b = a + 1; b <= n; ++b)
                    print (member[a] < member[b] ? member[a] "\t" member[b] : member[b] "\t" member[a])
        }' "$out/fdupes.out" | sort >"$out/expected.pairs"
    awk -F '\t' '{ print ($1 < $2 ? $1 "\t" $2 : $2 "\t" $1) }' "$out/walk.out" | sort >"$out/shown.pairs"
    if diff "$out/expected.pairs" "$out/shown.pairs" >"$out/pairs.diff"; then echo OK; else echo MISMATCH; fi
}

# Runs the other walk once and compares its pair list with the walk's; prints the verdict.
compare_before() {
    local name=$1 root=$2 out=$3 line
    if [[ " $before_skip " == *" $name "* ]]; then
        echo "skipped (--before-skip)"
        return
    fi
    note "  $(case_label before) (once, at most $before_timeout s) ..."
    line=$(run_line before "$root" "$out")
    echo "$line" >"$out/before.runs"
    case $(field "$line" status) in
    0) if cmp -s "$out/before.out" "$out/walk.out"; then echo "identical, in order"; else
        echo "DIFFERENT ($(cmp "$out/before.out" "$out/walk.out" 2>&1 | head -1))"; fi ;;
    124 | 137) echo "not compared: timed out after $before_timeout s" ;;
    *) echo "not compared: it exited with status $(field "$line" status)" ;;
    esac
}

# --- the report ----------------------------------------------------------------------------
human_bytes() {
    awk -v b="$1" 'BEGIN { if (b >= 2 ^ 40) printf "%.2f TiB", b / 2 ^ 40
                           else if (b >= 2 ^ 30) printf "%.2f GiB", b / 2 ^ 30
                           else if (b >= 2 ^ 20) printf "%.1f MiB", b / 2 ^ 20
                           else printf "%.0f KiB", b / 2 ^ 10 }'
}

# The fastest of the given tools' median runs, as "ID WALL".
fastest() {
    local out=$1 id
    shift
    for id in "$@"; do echo "$id $(field "$(median_run "$out/$id.runs")" wall_s)"; done |
        sort -n -k2,2 | head -1
}

table_row() {
    local id=$1 out=$2 reference=$3 line wall status label count
    line=$(median_run "$out/$id.runs")
    wall=$(field "$line" wall_s) status=$(field "$line" status) label=$(case_label "$id")
    [ "$status" = 0 ] || label+=" (exit $status)"
    [ "$(wc -l <"$out/$id.runs")" = 1 ] && [ "$runs" != 1 ] && wall+=" (1 run)"
    count=$(pairs_found "$id" "$out" 2>/dev/null || echo '?')
    printf '| %s | %s | %s | %s | %s | %s |\n' "$label" "$wall" \
        "$(awk -v a="${wall%% *}" -v b="$reference" 'BEGIN { printf "%.2f", a / b }')" \
        "$(awk -v k="$(field "$line" maxrss_kib)" 'BEGIN { printf "%.1f", k / 1024 }')" \
        "$(human_bytes "$(field "$line" rchar)")" "$count"
}

write_header() {
    local versions="" peer
    for peer in jdupes rdfind fdupes rmlint duff; do
        versions+="${versions:+, }$peer $(dpkg-query -W -f='${Version}' "$peer" 2>/dev/null || echo '?')"
    done
    echo "# twinpics-walk against its peers"
    echo
    echo "- date: $(date -u '+%Y-%m-%d %H:%M UTC')"
    echo "- machine: $(nproc) cores, $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1)," \
        "$(awk '/^MemTotal/ { printf "%.1f GiB", $2 / 2 ^ 20 }' /proc/meminfo) of memory, $(uname -sr);" \
        "trees in $dir ($(findmnt -n -o FSTYPE -T "$dir"))"
    echo "- twinpics-walk: $walk (source at $(git -C "$repo" describe --always --dirty 2>/dev/null || echo '?'))"
    echo "- peers: $versions"
    echo "- seed $seed, scale $scale; $runs timed runs of each tool after a warm-up run, the median"
    echo "  shown; a tool whose warm-up run took over $long s is shown from that run alone."
    echo "- Warm page cache: each tree is read whole before its tools run (the caches emptied"
    echo "  first when run as root). Wall time: from the start to the end of the tool. Peak"
    echo "  memory: the largest resident set among the tool's processes (ru_maxrss). Bytes read:"
    echo "  what the tool and its children asked of read and pread (rchar of /proc/PID/io), the"
    echo "  page cache included. Pairs found: k identical files count k(k-1)/2. Ratio: wall time"
    echo "  over the reference peer's."
    echo
}

report_tree() {
    local name=$1 root=$2 out=$3 check=$4 verdict=$5 id reference_id reference_wall first
    shift 5
    local ids=("$@") peers=() kept=()
    for id in "${ids[@]}"; do
        case $id in walk | before) ;; *-ext) kept+=("$id") ;; *) peers+=("$id") ;; esac
    done
    [ ${#kept[@]} -eq 0 ] || peers=("${kept[@]}") # a fair reference does the walk's work only
    read -r reference_id reference_wall < <(fastest "$out" "${peers[@]}")
    first=$(field "$(median_run "$out/walk.runs")" first_pair_s)
    echo "## $name"
    echo
    echo "$(made_value "$root" files) files, $(made_value "$root" candidates) of them" \
        "candidates (.$ext, twinpics-walk --type $type), in $(made_value "$root" folders) folders;" \
        "$(human_bytes "$(made_value "$root" bytes)"); $(made_value "$root" pairs) pairs of" \
        "identical candidates made$(made_in "$root")."
    [ ${#kept[@]} -eq 0 ] || echo "The peers without a filter look at every file and find the" \
        "copies among the other files too; the reference is the fastest peer kept to .$ext."
    echo
    echo "| tool | wall time (s) | ratio to $(case_label "$reference_id") | peak memory (MiB) | bytes read | pairs found |"
    echo "|---|---:|---:|---:|---:|---:|"
    for id in "${ids[@]}"; do table_row "$id" "$out" "$reference_wall"; done
    echo
    echo "- twinpics-walk's first pair after $first s, $(awk -v a="$first" -v b="$reference_wall" \
        'BEGIN { if (a == "n/a") print "n/a"; else printf "%.2f", a / b }') × the whole run of $(case_label "$reference_id")"
    echo "- twinpics-walk's pairs against fdupes's sets: $check"
    [ -z "$verdict" ] || echo "- twinpics-walk's pair list against $before: $verdict"
    echo
}

made_in() {
    local seconds
    seconds=$(made_value "$1" made_in_s)
    [ -z "$seconds" ] || echo " (generated in $seconds s)"
}

# --- the benchmark -----------------------------------------------------------------------
started=$SECONDS
report=$dir/reports/bench-$(date -u +%Y%m%d-%H%M%S).md
failed=0
write_header | tee "$report"
for name in $trees; do
    ensure_tree "$name"
    root=$(tree_folder "$name")
    type=$(made_value "$root" type) ext=$(made_value "$root" type)
    ext=${ext/jpeg/jpg}
    out=$dir/results/$(basename "$root")
    rm -rf "$out"
    mkdir -p "$out/cwd"
    note "Reading $name once ..."
    warm_tree "$root"
    read -r -a ids <<<"$(case_ids "$(made_value "$root" files)" "$(made_value "$root" candidates)" | tr '\n' ' ')"
    for id in "${ids[@]}"; do
        note "  $(case_label "$id") ..."
        measure_case "$id" "$root" "$out"
    done
    check=$(check_pairs "$root" "$out")
    walk_status=$(field "$(median_run "$out/walk.runs")" status)
    if [ "$walk_status" != 0 ]; then
        check="MISMATCH: twinpics-walk exited with status $walk_status"
    elif [ "$check" = OK ]; then
        check+=" ($(wc -l <"$out/expected.pairs") pairs, each shown once)"
    else
        check+=" ($(grep -c '^<' "$out/pairs.diff") missing, $(grep -c '^>' "$out/pairs.diff") extra or repeated; $out/pairs.diff)"
    fi
    verdict=""
    if [ -n "$before" ]; then
        verdict=$(compare_before "$name" "$root" "$out")
        [[ $verdict == skipped* ]] || ids+=(before)
    fi
    [[ $check == OK* && $verdict != DIFFERENT* ]] || failed=1
    report_tree "$name" "$root" "$out" "$check" "$verdict" "${ids[@]}" | tee -a "$report"
done
echo "Whole run: $((SECONDS - started)) s." | tee -a "$report"
cp "$report" "$dir/report.md"
note "Report: $report (also $dir/report.md); each tool's output in $dir/results"
exit "$failed"
