# Sourced by the scripts that run the window tests on a display server of their own.
# await_server FILE PID: waits up to ten seconds for FILE (a socket, or a file the server fills)
# to appear, while the server PID lives; true when it did.
await_server() {
    for _ in $(seq 100); do
        [ -S "$1" ] || [ -s "$1" ] && return 0
        kill -0 "$2" 2>/dev/null || return 1
        sleep 0.1
    done
    [ -S "$1" ] || [ -s "$1" ]
}
