# shellcheck shell=bash
# Starting and stopping the bundled demo site for run.sh; sourced, not run.
#
#   start_demo_site BINARY   starts BINARY on the preferred port or, when it
#                            cannot listen there, on a free one; sets
#                            demo_site_pid and demo_site_port
#   stop_demo_site           stops it again (safe to call when none runs)
#
# VANTREL_DEMO_SITE_PORT is the preferred port (8765, the port the program
# searches when no --site is given). VANTREL_DEMO_SITE_WAIT is how many
# seconds the site has to say it listens (10).

demo_site_pid=
demo_site_port=
demo_site_log=

# Starts BINARY on PORT in the background and waits until it says where it
# listens. Returns 0 with demo_site_pid and demo_site_port set; 1 when it
# could not listen on PORT (it has exited); 2 on any other failure, told on
# stderr.
demo_site_try_port() {
    local binary=$1 port=$2
    local wait_tenths=$(( ${VANTREL_DEMO_SITE_WAIT:-10} * 10 ))
    demo_site_log=$(mktemp -d "${TMPDIR:-/tmp}/vantrel-demo-site.XXXXXX")
    # Made here, not by the redirections of the background start, which may
    # not have run yet when the loop first looks.
    : >"$demo_site_log/out"
    : >"$demo_site_log/err"
    "$binary" "$port" >"$demo_site_log/out" 2>"$demo_site_log/err" &
    demo_site_pid=$!

    local line tick status
    for (( tick = 0; tick < wait_tenths; tick++ )); do
        line=$(head -n 1 "$demo_site_log/out")
        if [[ $line =~ ^demo-site\ listening\ on\ http://127\.0\.0\.1:([0-9]+)/$ ]]; then
            demo_site_port=${BASH_REMATCH[1]}
            # The site keeps writing into the removed files; nobody reads them.
            rm -rf "$demo_site_log"
            demo_site_log=
            return 0
        fi
        if ! kill -0 "$demo_site_pid" 2>/dev/null; then
            status=0
            wait "$demo_site_pid" || status=$?
            demo_site_pid=
            if [ "$status" -eq 1 ] && grep -q '^demo-site: cannot listen on ' "$demo_site_log/err"; then
                rm -rf "$demo_site_log"
                demo_site_log=
                return 1
            fi
            echo "run.sh: the demo site ($binary $port) ended with status $status:" >&2
            cat "$demo_site_log/err" >&2
            rm -rf "$demo_site_log"
            demo_site_log=
            return 2
        fi
        sleep 0.1
    done
    echo "run.sh: the demo site ($binary $port) did not say it listens within" \
         "${VANTREL_DEMO_SITE_WAIT:-10} seconds; stopping it." >&2
    cat "$demo_site_log/err" >&2
    stop_demo_site
    return 2
}

start_demo_site() {
    local binary=$1 preferred=${VANTREL_DEMO_SITE_PORT:-8765} result=0
    demo_site_try_port "$binary" "$preferred" || result=$?
    [ "$result" -eq 0 ] && return 0
    [ "$result" -eq 2 ] && return 1
    # Another program holds the preferred port: take a free one, so the window
    # searches our demo site and never that program.
    result=0
    demo_site_try_port "$binary" 0 || result=$?
    if [ "$result" -eq 1 ]; then
        echo "run.sh: the demo site can listen neither on port $preferred nor on a free port." >&2
    fi
    [ "$result" -eq 0 ] || return 1
    echo "run.sh: port $preferred is in use; the demo site listens on port $demo_site_port instead." >&2
}

stop_demo_site() {
    if [ -n "$demo_site_pid" ]; then
        kill "$demo_site_pid" 2>/dev/null || true
        wait "$demo_site_pid" 2>/dev/null || true
        demo_site_pid=
    fi
    if [ -n "$demo_site_log" ]; then
        rm -rf "$demo_site_log"
        demo_site_log=
    fi
}
