# perf-top.awk: where the time goes, from `perf script` of a recording with
# call graphs (bench/run --perf). Prints the functions by inclusive time (the
# sample was in them or in what they called) and by own time, in ms per run
# and as a share of the samples kept.
#
#   perf script -i DATA --comms NAME |
#     awk -f perf-top.awk [-v within=REGEX] [-v without=REGEX] [-v runs=N] [-v top=N]
#
# within: keep only samples with a frame whose function matches (e.g. the
# command that opens a report); without: leave out samples with a frame
# whose function matches; runs: what the total is divided by. The
# inclusive table leaves out what every sample passes through (program
# start, event loops, the benchmark's driver, unnamed frames of libraries).

function frameName(line,    s, at) {
    sub(/^[ \t]+[0-9a-f]+ /, "", line)
    at = match(line, / \([^()]*\)$/)
    dso = at ? substr(line, at + 2, length(line) - at - 2) : ""
    s = at ? substr(line, 1, at - 1) : line
    sub(/\+0x[0-9a-f]+$/, "", s)
    if (s == "[unknown]" || s == "") {
        sub(/.*\//, "", dso)
        s = "[" dso "]"
    }
    return s
}

function flush(    i, seen, name, keep) {
    if (frames == 0)
        return
    keep = (within == "")
    for (i = 1; i <= frames && !keep; i++)
        if (names[i] ~ within)
            keep = 1
    for (i = 1; i <= frames && keep && without != ""; i++)
        if (names[i] ~ without)
            keep = 0
    if (keep) {
        total += period
        own[names[1]] += period
        split("", seen)
        for (i = 1; i <= frames; i++) {
            name = names[i]
            if (!(name in seen)) {
                seen[name] = 1
                if (name !~ plumbing)
                    inclusive[name] += period
            }
        }
    }
    frames = 0
}

BEGIN {
    if (runs == "") runs = 1
    if (top == "") top = 25
    plumbing = "^(_start|_dl_start.*|_dl_sysdep_start|dl_main|main|__libc_start.*|ParvaneProgramMain|bench::.*|open|" \
               "QCoreApplication::exec|QEventLoop::exec|QEventDispatcherGlib::processEvents|g_main_.*|" \
               "QCoreApplication::notifyInternal2|QApplicationPrivate::notify_helper|QObject::event|" \
               "QTimerInfoList::activateTimers|QAction::.*|std::function<.*|start_thread|clone3|" \
               "entry_SYSCALL_64_after_hwframe|do_syscall_64|\\[.*\\])$"
}
/^[^ \t]/ {
    flush()
    # "comm pid time: period event:" (the period in ns for cpu-clock)
    for (i = 1; i < NF; i++)
        if ($i ~ /^[0-9]+\.[0-9]+:$/) { period = $(i + 1); break }
    next
}
/^[ \t]/ { names[++frames] = frameName($0); next }
/^$/ { flush() }

function printTop(title, table,    n, k, order, i, j, t) {
    n = 0
    for (k in table) order[++n] = k
    for (i = 2; i <= n; i++) {  # insertion sort, largest first
        t = order[i]
        for (j = i - 1; j >= 1 && table[order[j]] < table[t]; j--) order[j + 1] = order[j]
        order[j + 1] = t
    }
    printf "%s\n", title
    for (i = 1; i <= n && i <= top; i++)
        printf "  %7.1f ms %5.1f%%  %s\n", table[order[i]] / 1e6 / runs, 100 * table[order[i]] / total, order[i]
}

END {
    flush()
    if (total == 0) { print "no samples"; exit }
    printf "%.1f ms of CPU per run in the samples kept (%d runs)\n", total / 1e6 / runs, runs
    printTop("inclusive (in the function or what it called):", inclusive)
    printTop("own time:", own)
}
