#!/usr/bin/env bash
# The generator refuses sources it cannot turn into game files and then leaves the game folder as
# it was; a source that goes away takes its game file with it on the next run.
set -u
tools=$1
work=$2
rm -rf "$work" && mkdir -p "$work/src/data.pak/settings"
make() { "$tools/GameDataMaker" "$work/src" "$work/game" --pak-maker "$tools/PakMaker" 2>"$work/error"; }
failures=0
check() {   # what, expected exit status (0 or 1), text the message must hold
    local status=0
    make || status=$?
    if { [ "$2" = 0 ] && [ $status -ne 0 ]; } || { [ "$2" != 0 ] && [ $status -eq 0 ]; }; then
        echo "FAIL $1: exit status $status"; cat "$work/error"; failures=$((failures + 1))
    elif [ -n "${3:-}" ] && ! grep -q -- "$3" "$work/error"; then
        echo "FAIL $1: the message lacks '$3':"; cat "$work/error"; failures=$((failures + 1))
    else
        echo "ok   $1"
    fi
}

printf 'a=1\n' >"$work/src/config.ini"
printf 'k=Đao\n' >"$work/src/data.pak/settings/a.ini"
sprite='size 8 8\ncentre 4 7\ncolour 1 ff0000\n'
printf "$sprite"'rect 1 2 2 6 6\n' >"$work/src/data.pak/settings/a.spr.txt"
check "a good folder" 0
before=$(cd "$work/game" && find . -type f -exec md5sum {} + | sort)

printf 'k=\xe2\x98\x83\n' >"$work/src/data.pak/settings/bad.ini"
check "a character with neither a TCVN3 nor a GBK form" 1 "U+2603"
rm "$work/src/data.pak/settings/bad.ini"
printf 'k=\xff\n' >"$work/src/data.pak/settings/bad.ini"
check "a text that is not UTF-8" 1 "not UTF-8"
rm "$work/src/data.pak/settings/bad.ini"
printf 'x\n' >"$work/src/data.pak/settings/notes.md"
check "a kind of file no rule makes" 1 "no rule"
rm "$work/src/data.pak/settings/notes.md"
printf '[Main]\nKind={kind}\n' >"$work/src/data.pak/settings/UiX.kinds.ini"
check "a layout for each kind without its count of kinds" 1 "; kinds N"
printf '; kinds 0\n[Main]\n' >"$work/src/data.pak/settings/UiX.kinds.ini"
check "a count of no kinds" 1 "1 to 99"
rm "$work/src/data.pak/settings/UiX.kinds.ini"
mkdir -p "$work/src/settings"
printf 'k=Dao\n' >"$work/src/settings/A.ini"
check "a loose file that shadows a packed one with other content" 1 "shadows the packed"
rm -r "$work/src/settings"
printf 'x=1\n' >"$work/src/Đao.ini"
check "a loose file without an ASCII name" 1 "ASCII name"
rm "$work/src/Đao.ini"
printf 'x=1\n' >"$work/src/data.pak/settings/a b.ini"
check "a packaged name with a space" 1 "no spaces"
rm "$work/src/data.pak/settings/a b.ini"
printf 'a\tb\n' >"$work/src/data.pak/settings/rules.enciphered.ini"
check "an enciphered line with a byte the pad cannot keep" 1 "cannot keep"
rm "$work/src/data.pak/settings/rules.enciphered.ini"
printf 'Size=4\n' >"$work/src/data.pak/settings/tiny.asf.txt"
check "a font size outside 8 to 64" 1 "Size=<pixels>"
rm "$work/src/data.pak/settings/tiny.asf.txt"
printf "$sprite"'rect 1 0 0 6 6\n' >"$work/src/data.pak/settings/b.spr.txt"
check "a sprite over its top-left pixel" 1 "top-left pixel"
printf "$sprite"'directions 3\n' >"$work/src/data.pak/settings/b.spr.txt"
check "a sprite whose directions do not divide 64" 1 "divide 64"
printf "$sprite"'ellipse 2 1 1 5 5\n' >"$work/src/data.pak/settings/b.spr.txt"
check "a sprite shape in a colour no line gives" 1 "colour 2"
printf "$sprite"'circle 1 2 2 3\n' >"$work/src/data.pak/settings/b.spr.txt"
check "a sprite word the rule does not know" 1 "unknown word"
printf "$sprite"'scale 3\n' >"$work/src/data.pak/settings/b.spr.txt"
check "a sprite at a scale other than 1 or 2" 1 "scale is 1 or 2"
printf "$sprite"'include missing.spr.txt\n' >"$work/src/data.pak/settings/b.spr.txt"
check "a sprite that includes a missing description" 1 "cannot include"
printf "$sprite"'text 1 1 12 4 4 \xe1\xbb\x9e\n' >"$work/src/data.pak/settings/b.spr.txt"
check "a sprite's words with a letter TCVN3 lacks" 1 "letters that TCVN3 has"
printf "$sprite"'text 1 1 10 4 4 a\n' >"$work/src/data.pak/settings/b.spr.txt"
check "a sprite's words in a font the game folder lacks" 1 "font size"
printf "$sprite"'text 1 2 12 4 4 a\n' >"$work/src/data.pak/settings/b.spr.txt"
check "a sprite's words with a ring in a colour no line gives" 1 "colour 2"
rm "$work/src/data.pak/settings/b.spr.txt"
mapcheck() {   # what, map source, text the message must hold
    printf '%b' "$2" >"$work/src/data.pak/settings/m.map.txt"
    check "$1" 1 "$3"
    rm "$work/src/data.pak/settings/m.map.txt"
}
mapcheck "a map without a rect" '[MAIN]\nx=1\n' "no rect"
mapcheck "a map rect without four numbers" '[MAIN]\nrect=1,2,3\n' "four numbers"
mapcheck "a map beyond region 999" '[MAIN]\nrect=998,0,1000,0\n' "0 to 999"
mapcheck "a picture with a row too few" '[MAIN]\nrect=0,0,0,0\n[Cells]\nScale=16\n.\n' "needs 2 rows"
mapcheck "a picture row too long" '[MAIN]\nrect=0,0,0,0\n[Cells]\nScale=16\n..\n.\n' "needs 1 characters"
mapcheck "a picture character no cell is" '[MAIN]\nrect=0,0,0,0\n[Cells]\nScale=16\nx\n.\n' "no cell is drawn"
mapcheck "a scale that does not divide a region" '[MAIN]\nrect=0,0,0,0\n[Cells]\nScale=3\n' "scale"
mapcheck "an NPC off the map" '[MAIN]\nrect=0,0,0,0\n[Npc]\n1,600,10,0,0,A\n' "outside the map"
mapcheck "an NPC line short of fields" '[MAIN]\nrect=0,0,0,0\n[Npc]\n1,600,10\n' "line 4"
mapcheck "a building of no group" '[MAIN]\nrect=0,0,0,0\n[Buildin]\nX,10,10,5,5,0,0,a.spr\n' "group A, B, C or T"
mapcheck "a ground object off the map" '[MAIN]\nrect=0,0,0,0\n[GroundObj]\n600,10,5,5,0,0,0,a.spr\n' "outside the map"
mapcheck "a trap run across two regions" '[MAIN]\nrect=0,0,1,0\n[Trap]\n14,3,4,1\n' "inside one region"
mapcheck "a light line short of fields" '[MAIN]\nrect=0,0,0,0\n[Light]\n1,2,3\n' "line 4: a light line"
mapcheck "a ground tile without a frame count" '[MAIN]\nrect=0,0,0,0\n[Ground]\nTile=a.spr\n' "frame count"
mkdir -p "$work/src/data.pak/spr"
printf 'size 2 1\nframe 0 0\nxy\n' >"$work/src/data.pak/spr/bad.pixels.spr.txt"
check "a pixel sprite with a key that is no colour" 1 "is no colour"
printf 'size 2 2\ncolour x 1 2 3\nframe 0 0\nx\nxx\n' >"$work/src/data.pak/spr/bad.pixels.spr.txt"
check "a pixel sprite frame with rows of different lengths" 1 "differ in length"
printf 'size 2 1\ncolour x 1 2 3\nframe 1 0\nxx\n' >"$work/src/data.pak/spr/bad.pixels.spr.txt"
check "a pixel sprite frame outside its box" 1 "passes the sprite's box"
printf 'colour x 1 2 3\nframe 0 0\nx\n' >"$work/src/data.pak/spr/bad.pixels.spr.txt"
check "a pixel sprite without its size" 1 "needs its size"
rm "$work/src/data.pak/spr/bad.pixels.spr.txt"
printf 'hotspot 1 1\n#ox\n' >"$work/src/data.pak/spr/bad.cur.txt"
check "a cursor row with a character that is no pixel" 1 "at most 32 of"
printf 'hotspot 40 1\n#o\n' >"$work/src/data.pak/spr/bad.cur.txt"
check "a cursor hot spot outside its picture" 1 "hot spot"
rm "$work/src/data.pak/spr/bad.cur.txt"
soundcheck() {   # what, sound description, text the message must hold
    printf '%b' "$2" >"$work/src/data.pak/settings/s.wav.txt"
    check "$1" 1 "$3"
    rm "$work/src/data.pak/settings/s.wav.txt"
}
soundcheck "a sound line without its value" 'Rate=8000\nSeconds\n' "line 2: a line is Key=value"
soundcheck "a sound note beyond hearing" 'Notes=440,30000\n' "0 to 20000 Hz"
soundcheck "a sound key the rule does not know" 'Pitch=3\n' "no such key"
soundcheck "a sound length out of range" 'Seconds=60\n' "out of range: Seconds"
soundcheck "a sound length that is no number" 'Seconds=two\n' "Seconds needs a number"
printf 'module 4\nX.X\nXX\n' >"$work/src/data.pak/spr/bad.qrs.txt"
TQ_QR_SPRITE_KEY=$(printf '%064d' 7) check "QR rows that differ in length" 1 "line 3: the rows differ in length"
printf 'module 4\nX.X\n' >"$work/src/data.pak/spr/bad.qrs.txt"
TQ_QR_SPRITE_KEY= check "a QR picture without the key to encipher it" 1 "TQ_QR_SPRITE_KEY needs 64"
rm "$work/src/data.pak/spr/bad.qrs.txt"
after=$(cd "$work/game" && find . -type f -exec md5sum {} + | sort)
if [ "$before" = "$after" ]; then echo "ok   the refusals left the game folder as it was"; else
    echo "FAIL the refusals changed the game folder"; failures=$((failures + 1)); fi

touch "$work/game/player-file.ini"
rm "$work/src/config.ini"
check "a source that went away" 0
if [ ! -e "$work/game/config.ini" ] && [ -e "$work/game/player-file.ini" ]; then
    echo "ok   its file went too, other files stayed"
else
    echo "FAIL after a source went away"; failures=$((failures + 1))
fi
exit $((failures > 0))
