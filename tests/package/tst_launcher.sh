#!/bin/sh
# The launcher where another account has planted a library. Root plays the other account and
# runs the program as "nobody": started in a shared sticky directory where root left a
# LIBRARY.GDB (mode 666) and a connection profile, the launcher says why it does not work there
# and opens the user's own library in ~/Bibliora, which it makes private; nothing is written in
# the shared directory, and the program's files are the user's alone. A library in the user's
# own directory that another account owns is refused the same way, and a ~/Bibliora that is a
# link to another account's directory stops the start with a message.
# usage: tst_launcher.sh LAUNCHER PROGRAM MKLIBRARY
set -eu

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Waits up to $1 seconds for the command that follows to succeed.
wait_for() {
    seconds=$1
    shift
    deadline=$(($(date +%s) + seconds))
    until "$@"; do
        [ "$(date +%s)" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}

# Second stage, as the user.
if [ "${LAUNCHER_TEST_USER:-}" = 1 ]; then
    app=$1
    tmp=$2
    program=$app/src/bibliora
    export HOME="$tmp/home" FIREBIRD_LOCK="$tmp/home/locks" QT_QPA_PLATFORM=offscreen
    unset BIBLIORA_HOME XDG_RUNTIME_DIR XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME
    mkdir -m 700 "$FIREBIRD_LOCK"
    library=$HOME/Bibliora

    # The program's own handler of SIGHUP is in place: it has started and can be ended.
    started() {
        [ "$(readlink -f "/proc/$1/exe" 2>/dev/null)" = "$program" ] || return 1
        mask=$(sed -n 's/^SigCgt:[[:space:]]*//p' "/proc/$1/status")
        [ $((0x$mask & 1)) = 1 ]
    }
    # Starts the launcher in directory $1, ends the program by SIGTERM; its messages go to $tmp/user/err.
    run_in() {
        (cd "$1" && exec "$app/bibliora-launcher") >"$tmp/user/out" 2>"$tmp/user/err" &
        pid=$!
        wait_for 60 started $pid || fail "the program did not start: $(cat "$tmp/user/out" "$tmp/user/err")"
        kill -TERM $pid
        wait $pid || fail "the program ended with status $?"
    }
    said() {
        grep -q -F "$1" "$tmp/user/err" || fail "the launcher did not say \"$1\": $(cat "$tmp/user/err")"
    }

    before=$(ls -la --time-style=full-iso "$tmp/shared" | md5sum)
    run_in "$tmp/shared"
    said "The library in $tmp/shared is not used: the directory belongs to another account."
    [ "$(ls -la --time-style=full-iso "$tmp/shared" | md5sum)" = "$before" ] ||
        fail "the shared directory changed: $(ls -la "$tmp/shared")"
    [ -f "$library/LIBRARY.GDB" ] || fail "no library made in ~/Bibliora"
    tail -n 1 "$library/logfile.txt" | grep -q ': Work ending;' || fail "the program did not work in ~/Bibliora"
    grep -q -F "$library" "$library/logfile.txt" || fail "the log does not name ~/Bibliora"
    [ "$(stat -c %a "$library")" = 700 ] || fail "~/Bibliora is $(stat -c %a "$library"), not 700"
    for file in LIBRARY.GDB .dbconnection logfile.txt; do
        mode=$(stat -c %a "$library/$file")
        [ "$mode" = 600 ] || fail "~/Bibliora/$file is $mode, not 600"
    done

    # In the user's own directory, a library another account put there is not used either.
    rm "$library/logfile.txt"
    run_in "$tmp/home/theirs"
    said "The library in $tmp/home/theirs is not used: LIBRARY.GDB belongs to another account."
    tail -n 1 "$library/logfile.txt" | grep -q ': Work ending;' || fail "the program did not work in ~/Bibliora"

    # ~/Bibliora is a link to a directory of another account: the program does not start.
    status=0
    (cd "$tmp/elsewhere" && HOME="$tmp/linked" exec "$app/bibliora-launcher") >"$tmp/user/out" 2>"$tmp/user/err" || status=$?
    [ "$status" != 0 ] || fail "the launcher started in another account's directory"
    said "Bibliora does not start: $tmp/linked/Bibliora belongs to another account."
    [ ! -e "$tmp/rootdir/logfile.txt" ] || fail "the program worked in another account's directory"
    exit 0
fi

launcher=$1
program=$2
mklibrary=$3
[ "$(id -u)" = 0 ] || {
    echo "SKIP: root plays the other account here"
    exit 77
}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
chmod 755 "$tmp"
# The launcher finds the program and mklibrary beside itself, as in the build tree; copied
# where the user can reach them.
mkdir -p "$tmp/app/src" "$tmp/app/tools"
cp "$launcher" "$tmp/app/bibliora-launcher"
cp "$program" "$tmp/app/src/bibliora"
cp "$mklibrary" "$tmp/app/tools/mklibrary"
cp "$0" "$tmp/app/tst_launcher.sh"
chmod -R a+rX "$tmp/app"
mkdir -m 700 "$tmp/rootlocks"
makelibrary() { FIREBIRD_LOCK="$tmp/rootlocks" "$mklibrary" "$1" >/dev/null; }

# What root leaves in a directory everyone may write.
mkdir -m 1777 "$tmp/shared"
makelibrary "$tmp/shared/LIBRARY.GDB"
chmod 666 "$tmp/shared/LIBRARY.GDB"
head -c 406 /dev/zero >"$tmp/shared/.dbconnection"
# The user's home, with a directory of their own that holds root's library.
mkdir -p "$tmp/home/theirs" "$tmp/elsewhere"
makelibrary "$tmp/home/theirs/LIBRARY.GDB"
chmod 666 "$tmp/home/theirs/LIBRARY.GDB"
chown nobody:nogroup "$tmp/home" "$tmp/home/theirs"
chmod 777 "$tmp/elsewhere"
mkdir "$tmp/user"
chown nobody:nogroup "$tmp/user"
# Another home whose Bibliora leads to root's directory.
mkdir "$tmp/rootdir" "$tmp/linked"
makelibrary "$tmp/rootdir/LIBRARY.GDB"
ln -s "$tmp/rootdir" "$tmp/linked/Bibliora"
chown -h nobody:nogroup "$tmp/linked" "$tmp/linked/Bibliora"

setpriv --reuid=nobody --regid=nogroup --clear-groups env LAUNCHER_TEST_USER=1 sh "$tmp/app/tst_launcher.sh" "$tmp/app" "$tmp"
echo "PASS: the launcher refuses libraries and directories of another account"
