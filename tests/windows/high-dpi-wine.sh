#!/usr/bin/env bash
# Starts the program from the zip under Wine at 120, 144 and 192 dots per inch (125, 150 and
# 200 %: the LogPixels setting of the prefix) and checks that the window's client area is
# 465 x 390 scaled by that ratio, and, through the probe plugin, that the window is centred on the
# screen, that the window's font is Liberation Sans (the face the program carries: the Wine
# session has none of its own), that no label's text is clipped and every label's and button's
# text has its glyphs on any page, and that the quality list drops down below its box. Saves a
# screenshot at each setting.
#   high-dpi-wine.sh ZIP PROBE_PLUGIN GRAB_WINDOW OUTPUT_DIR
set -euo pipefail
zip=$(realpath "$1") probe=$(realpath "$2") grab_window=$(realpath "$3") out_dir="$4"
mkdir -p "$out_dir"
. "$(dirname "$0")/wine-session.sh"
# Room for the window at 200 %.
start_wine_session "$probe" 1920x1080
unzip -q "$zip" -d "$WINEPREFIX/drive_c"
program="C:\\$(basename "$zip" .zip)\\keldmark-rating.exe"

show_on_failure+=("$probe_layout")
# The values of the layout line that starts with the given word.
layout_line() {
    sed -n "s/^$1 //p" "$probe_layout" | head -n 1
}
# Whether the layout file has a line that starts with the given word; the program must still run.
layout_has() {
    expect_running "while the layout was awaited"
    grep -q "^$1 " "$probe_layout" 2>/dev/null
}

for dpi in 120 144 192; do
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
    start_wine_program "at $dpi dpi"
    shows "Client: $KRC_TITLE"
    wait_until 10 layout_has labels || fail "at $dpi dpi, the probe measured no labels"
    read -r sx sy sw sh _ ratio <<<"$(layout_line screen)"
    read -r wx wy ww wh <<<"$(layout_line window)"
    expected=$(awk -v d="$dpi" 'BEGIN { print d / 96 }')
    [ "$ratio" = "$expected" ] || fail "at $dpi dpi, device pixel ratio $ratio, not $expected"
    # The frame's centre on the screen's, within the rounding of device-independent pixels.
    awk -v a="$((2 * wx + ww))" -v b="$((2 * sx + sw))" -v c="$((2 * wy + wh))" -v d="$((2 * sy + sh))" \
        'BEGIN { exit !(a - b <= 2 && b - a <= 2 && c - d <= 2 && d - c <= 2) }' ||
        fail "at $dpi dpi, the window ($wx $wy $ww $wh) is not centred on the screen ($sx $sy $sw $sh)"
    if grep -qE '^(clipped|unshown) ' "$probe_layout"; then
        fail "at $dpi dpi, text not whole: $(grep -E '^(clipped|unshown) ' "$probe_layout" | tr '\n' ' ')"
    fi
    [ "$(layout_line font)" = "Liberation Sans" ] ||
        fail "at $dpi dpi, the window's font is \"$(layout_line font)\", not Liberation Sans"
    read -r nx ny nw nh <<<"$(window_geometry)"
    # The X window is the client area: 465 x 390 at 96 dpi, scaled as one piece.
    awk -v w="$nw" -v h="$nh" -v r="$ratio" \
        'BEGIN { dw = w - 465 * r; dh = h - 390 * r; exit !(dw * dw <= 1 && dh * dh <= 1) }' ||
        fail "at $dpi dpi, the client area is $nw x $nh, not 465 x 390 scaled by $ratio"
    echo "  ratio $ratio; window $ww x $wh at $wx, $wy on a screen of $sw x $sh;" \
        "X window ${nw}x$nh at $nx, $ny; $(layout_line labels) labels fit in $(layout_line font)"
    "$grab_window" "$window" "$out_dir/welcome-${dpi}dpi.png" >"$work/grab.log" 2>&1 || {
        cat "$work/grab.log"; fail "at $dpi dpi, no screenshot"; }

    key Return
    shows "Client: Quality Value"
    key Tab Tab Tab alt+Down
    wait_until 10 layout_has list || fail "at $dpi dpi, the quality list did not open"
    read -r bx by _ bh <<<"$(layout_line box)"
    read -r lx ly _ _ <<<"$(layout_line list)"
    # As QRect counts it, the box's bottom is its last row of pixels.
    [ "$ly" -ge "$((by + bh - 1))" ] && [ "$lx" -eq "$bx" ] ||
        fail "at $dpi dpi, the list ($lx, $ly) does not drop down below its box ($bx, $by, height $bh)"
    echo "  the list drops down at $lx, $ly below its box at $bx, $by"
    key Escape
    wait_until 10 eval '! layout_has list' || fail "at $dpi dpi, Escape did not close the list"
    escape_ends_it "at $dpi dpi"
done
echo "ok: the window at 120, 144 and 192 dpi; screenshots in $out_dir"
