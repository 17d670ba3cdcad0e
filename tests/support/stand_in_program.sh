#!/bin/sh
# Stands in for a program the client starts (the desktop's opener, a browser): appends the path it was
# started under and its arguments, split by tabs, as one line to the file named by TESSALY_STAND_IN_CALLS,
# prints TESSALY_STAND_IN_SAY when set, and ends with TESSALY_STAND_IN_EXIT (0 when unset).
line=$0
for arg in "$@"; do
    line="$line	$arg"
done
printf '%s\n' "$line" >> "$TESSALY_STAND_IN_CALLS"
if [ -n "$TESSALY_STAND_IN_SAY" ]; then
    printf '%s\n' "$TESSALY_STAND_IN_SAY"
fi
exit "${TESSALY_STAND_IN_EXIT:-0}"
