#!/bin/bash
# The game's layers point one way: platform at the bottom, then the shared
# vocabulary (shared/, and replay/ for the replay format), then the records on
# disk (records/) beside the level, then runner, then run and frontend side by
# side, then the game that steps them (game/), the additions around it
# (extras/), the menus over both (menus/) and the program on top (app/). A file
# may include its own folder and any folder below it, never one beside or
# above. Global variables are declared only in the state headers, and the
# specified game's folders never ask the platform what happens during a frame
# (input, clock, sound state).
# Usage: scripts/check_layers.sh [source root]   (exit 1 on any breach)
set -u
root="${1:-$(dirname "$0")/..}"
cd "$root/src" || exit 2

rank() {
    case "$1" in
    platform) echo 0 ;;
    shared | replay) echo 1 ;;
    records | level) echo 2 ;;
    runner) echo 3 ;;
    run | frontend) echo 4 ;;
    game) echo 5 ;;
    extras) echo 6 ;;
    menus) echo 7 ;;
    app) echo 8 ;;
    *) echo -1 ;;
    esac
}

# The headers that declare the game's state records (each one a part of the
# GameState in game/game_state.h), the asset handles, the save file's session
# and the level's random source that tests replace.
state_headers=(
    shared/assets.h shared/clock_face.h shared/random.h shared/save_data.h shared/scene_state.h
    level/level_state.h level/level_random.h
    runner/runner.h
    run/background.h run/hud.h run/light_effects.h run/run_state.h
    frontend/title.h
    game/game_state.h game/input.h game/scene.h records/save_file.h
)

status=0
while IFS= read -r file; do
    from="${file%%/*}"
    from_rank=$(rank "$from")
    if [ "$from_rank" -lt 0 ]; then
        echo "$file: the folder $from has no layer; give it one in scripts/check_layers.sh"
        status=1
        continue
    fi
    while IFS= read -r line; do
        number="${line%%:*}"
        target="${line#*\"}"
        target="${target%%\"*}"
        to="${target%%/*}"
        [ "$to" = "$target" ] && continue   # a file beside it in the same folder
        [ "$to" = "$from" ] && continue
        to_rank=$(rank "$to")
        [ "$to_rank" -lt 0 ] && continue    # not one of the game's folders
        if [ "$to_rank" -ge "$from_rank" ]; then
            echo "$file:$number: includes $target, which is not below $from"
            status=1
        fi
    done < <(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file")
done < <(find . -name '*.cpp' -o -name '*.h' | sed 's#^\./##' | sort)

is_state_header() {
    local candidate
    for candidate in "${state_headers[@]}"; do [ "$candidate" = "$1" ] && return 0; done
    return 1
}

while IFS= read -r hit; do
    file="${hit%%:*}"
    case "$file" in platform/*) continue ;; esac
    is_state_header "$file" && continue
    echo "$hit: a global declared outside the state headers"
    status=1
done < <(grep -rnE '^[[:space:]]*extern[[:space:]]+[^"[:space:]]' --include='*.cpp' --include='*.h' . | sed 's#^\./##')

# Everything the platform answers during a frame reaches the game as the
# frame's FrameInput (keys, pad, clock, which loops sound) or lives in the
# GameState (the random generator): no file of the game's own folders or the
# records asks the platform.
platform_queries='readKeyboard|readPad|anyInputDown|lastInputFromPad|nowMillis|randomSeed|isSoundPlaying|pauseRequested|processMessages'
while IFS= read -r hit; do
    echo "$hit: asks the platform during a frame; take the frame's FrameInput or the GameState instead"
    status=1
done < <(grep -rnE "\\b($platform_queries)[[:space:]]*\\(" --include='*.cpp' --include='*.h' shared replay records level runner run frontend)

exit $status
