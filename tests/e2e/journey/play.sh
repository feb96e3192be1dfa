# Helpers of the journey: the program's window, its pictures, the player's hands and eyes.
# Sourced by steps.sh after the helpers of lib/, in the run folder.

# Menu image k is pack entry 40 + k.
extract_pictures() {
  unpack Data/Data.pp
  cp pack40.bmp background.bmp
  cp pack47.bmp options.bmp
  cp pack50.bmp scores.bmp
  cp pack53.bmp help.bmp
  cp pack59.bmp dialog.bmp
  cp pack63.bmp toppanel.bmp
  cp pack64.bmp page1.bmp
  cp pack65.bmp page2.bmp
  cp pack66.bmp page3.bmp
  # The main menu with each of its six entries highlighted.
  local tops=(171 228 285 343 399 457) k
  for k in 0 1 2 3 4 5; do
    convert background.bmp "pack$((41 + k)).bmp" -geometry "+184+${tops[$k]}" -composite "menu$k.png"
  done
}

# The screens, each told by the pictures it is made of.
main_menu_with() { [ "$(differing "$2" "menu$1.png")" = 0 ]; }    # entry k highlighted
dialog_shown() { part_matches "$1" dialog.bmp 210 200 380 25; }  # the dialog panel's top
main_menu_shown() { part_matches "$1" background.bmp 0 0 800 165 && ! dialog_shown "$1"; }
exit_question() { part_matches "$1" background.bmp 0 0 800 165 && dialog_shown "$1"; }
on_options() { part_matches "$1" options.bmp 18 123 760 40; }
on_scores() { part_matches "$1" scores.bmp 18 126 760 40; }
on_help_page() { part_matches "$2" help.bmp 18 123 760 40 && part_matches "$2" "$1" 20 185 760 120; }
# The game's top panel without the heads-up display: the level setup, sail-in and banner.
sailing_in() { part_matches "$1" toppanel.bmp 0 0 800 72; }
# The level number drawn over the panel: a level is being played.
playing() {
  part_matches "$1" toppanel.bmp 0 20 60 25 0 20 && ! part_matches "$1" toppanel.bmp 70 8 50 46 70 8
}
dialog_over_game() { ! part_matches "$1" background.bmp 0 0 800 165 && dialog_shown "$1"; }
# The name field's frame is there on the name entry and gone on the send question.
name_field() { [ "$(convert "$1" -format '%[pixel:p{400,280}]' info:)" = "srgb(0,51,153)" ]; }
# After a game its panel keeps the level and the score above the dialogs.
name_entry() { playing "$1" && dialog_shown "$1" && name_field "$1"; }
send_question() { playing "$1" && dialog_shown "$1" && ! name_field "$1"; }
# Pure red pixels where the retry question writes "Can not connect to" / "server! Repeat?".
red_pixels() {
  convert "$1" -crop 270x60+250+250 +repage -fill black +opaque 'rgb(255,0,0)' \
    -fill white -opaque 'rgb(255,0,0)' -format '%[fx:round(mean*w*h)]' info:
}
retry_question() { send_question "$1" && [ "$(red_pixels "$1")" -gt 50 ]; }
# Two pictures a moment apart: the same (a pause) or not (a game going on).
frozen() { sleep 0.4; shot later.png; [ "$(differing "$1" later.png)" = 0 ]; }
moving() { sleep 0.3; shot later.png; [ "$(differing "$1" later.png)" != 0 ]; }
# The band of the screen the player's ship sails in.
band_differs() {
  convert "$1" -crop 800x95+0+505 +repage band1.png
  convert "$2" -crop 800x95+0+505 +repage band2.png
  [ "$(differing band1.png band2.png)" != 0 ] && echo yes || echo no
}
# The rows of the high-score table.
table_part() { convert "$1" -crop 510x262+50+220 +repage "$2"; }

# ---- Config.cfg --------------------------------------------------------------------------

# The options text and the ten entries, one a line ("text T", "entry NAME SCORE").
settings_lines() {
  od -An -v -t u1 Config.cfg | awk '
    function text(   n, s, i) { n = b[p++]; s = ""; for (i = 0; i < n; i++) s = s sprintf("%c", 255 - b[p++]); return s }
    { for (i = 1; i <= NF; i++) b[count++] = $i }
    END {
      p = 3
      print "text " text()
      for (e = 0; e < 10; e++) {
        name = text()
        score = b[p] + 256 * b[p + 1] + 65536 * b[p + 2] + 16777216 * b[p + 3]
        if (score >= 2147483648) score -= 4294967296
        p += 4
        print "entry " name " " score
      }
    }'
}
settings_text() { settings_lines | sed -n 's/^text //p'; }
settings_score() { settings_lines | awk -v n="$1" '$1 == "entry" && $2 == n { print $3; exit }'; }

# ---- The world page ----------------------------------------------------------------------

# The world page in headless Chromium: its DOM holds the row of the result (name, score,
# the options text as its message), a screenshot of it is drawn, and no script failed.
check_world_page() {
  local want="$1" profile="$work/chromium-profile"
  mkdir -p "$profile"
  local flags=(--headless --no-sandbox --disable-gpu --disable-background-networking
               --disable-component-update --disable-sync --no-first-run
               --user-data-dir="$profile" --enable-logging=stderr --v=0)
  timeout 60 chromium "${flags[@]}" --dump-dom "$world" >world.html 2>chromium-dom.log ||
    fail "Chromium could not read the world page"
  grep -q "<td>JOURNEY</td><td class=\"num\">$want</td><td>HELLO</td>" world.html ||
    fail "the world page has no row JOURNEY $want HELLO: $(grep -o '<tr.*</tr>' world.html | head -3)"
  timeout 60 chromium "${flags[@]}" --window-size=1024,700 --screenshot="$work/world.png" "$world" \
    >/dev/null 2>chromium-shot.log || fail "Chromium could not draw the world page"
  [ -s world.png ] || fail "no screenshot of the world page"
  [ "$(identify -format %k world.png)" -gt 100 ] || fail "the world page's screenshot is blank"
  if grep -hE 'Uncaught|CONSOLE\([0-9]+\)\].*[Ee]rror' chromium-dom.log chromium-shot.log; then
    fail "a script of the world page failed"
  fi
}

# ---- Playing -----------------------------------------------------------------------------

# Plays until the score has changed `want` times (each change is a destroyed unit of at
# least 10 points, or a bonus of 100) or `limit` seconds have passed, with the ship where
# every level's sail-in leaves it (x 315), its light gun turning about (404, 543). Right Control
# fires the light gun ten times a second all along; Up and Down turn it by 0.03 rad a
# frame. The enemies are found by their red hit-point bars, and where the gun points is
# read from its own shots in flight: they fly straight out from the gun's pivot, so the
# nearest ones that lie on one line give its angle (a gun at angle a fires along
# (-sin a, cos a), y down: pi straight up, 1.7 and 4.6 its stops to the left and right).
play_until_score() {
  local want="$1" limit="$2"
  local end=$((SECONDS + limit))
  local est=3.15 ox=404 oy=543
  local seen="" last="" lv sc a cmd measured now
  rm -f bars.txt
  local blank
  blank="$(convert toppanel.bmp -crop 50x46+70+8 +repage rgb:- | md5sum | cut -c1-32)"
  changes=0
  xdotool keydown Control_R
  while [ "$SECONDS" -lt "$end" ]; do
    shot now.ppm || break
    read -r lv sc <<<"$(convert now.ppm \( +clone -crop 50x46+70+8 +repage -write rgb:level.rgb +delete \) \
      -crop 110x30+176+30 +repage rgb:score.rgb && md5sum level.rgb score.rgb | cut -c1-32 | tr '\n' ' ')"
    if [ "$lv" = "$blank" ] || ! part_matches now.ppm toppanel.bmp 0 20 60 25 0 20; then
      # Between levels (or after a lost life) the controls do nothing.
      last=""
      sleep 0.1
      continue
    fi
    # A score is counted once it shows on two pictures in a row.
    if [ "$sc" = "$last" ] && [[ " $seen " != *" $sc "* ]]; then
      seen="$seen $sc"
      changes=$(($(wc -w <<<"$seen") - 1))
    fi
    last="$sc"
    [ "$changes" -ge "$want" ] && break
    measured="$(gun_angle now.ppm "$ox" "$oy")"
    [ -n "$measured" ] && est="$measured"
    # The targets, each led by its motion since the last picture: the gun turns for about
    # a third of a second, and a round flies 1280 pixels a second.
    now="$(date +%s.%N)"
    a="$(convert now.ppm -crop 800x430+0+75 +repage -fill black +opaque '#FF0000' \
      -define connected-components:verbose=true -connected-components 4 null: 2>/dev/null |
      awk -v est="$est" -v ox="$ox" -v oy="$oy" -v now="$now" -v prev="$(cat bars.txt 2>/dev/null)" '
        BEGIN { n = split(prev, p, " "); for (i = 1; i + 2 <= n; i += 3) { px[++m] = p[i]; py[m] = p[i + 1]; pt = p[i + 2] } }
        # A hit-point bar: 3 pixels high, at most 30 wide, 15 pixels above its unit.
        / srgb\(255,0,0\)$/ {
          split($2, g, /[x+]/)
          if (g[2] > 4 || g[1] > 31) next
          x = g[3]; y = g[4] + 75
          bars = bars x " " y " " now " "
          vx = 0; vy = 0; near = 40
          for (j = 1; j <= m; j++) {
            d = sqrt((x - px[j]) ^ 2 + (y - py[j]) ^ 2)
            if (d < near && now - pt > 0.05) { near = d; vx = (x - px[j]) / (now - pt); vy = (y - py[j]) / (now - pt) }
          }
          if (vx > 200) vx = 200; if (vx < -200) vx = -200; if (vy > 200) vy = 200; if (vy < -200) vy = -200
          tx = x + 22; ty = y + 30
          lead = 0.35 + sqrt((tx - ox) ^ 2 + (ty - oy) ^ 2) / 1280
          tx += vx * lead; ty += vy * lead
          a = atan2(-(tx - ox), ty - oy); if (a < 0) a += 6.283185307
          d = a - est; if (d < 0) d = -d
          cost = d / 0.03 + sqrt((tx - ox) ^ 2 + (ty - oy) ^ 2) / 20
          if (best == "" || cost < bestCost) { best = a; bestCost = cost }
        }
        END { print best; print bars > "bars.txt" }')"
    if [ -z "$a" ]; then
      sleep 0.1
      continue
    fi
    read -r cmd est <<<"$(awk -v a="$a" -v e="$est" 'BEGIN {
      if (a < 1.7) a = 1.7
      if (a > 4.6) a = 4.6
      d = a - e; key = d > 0 ? "Up" : "Down"; if (d < 0) d = -d
      if (d < 0.03) { print "none", e; exit }
      printf "keydown,%s,sleep,%.3f,keyup,%s %.4f\n", key, d / 1.92, key, a }')"
    [ -n "${JOURNEY_DEBUG:-}" ] && echo "play: $(date +%s.%N | cut -c7-14) measured '$measured' target $a cmd $cmd changes $changes" >&2
    if [ "$cmd" != none ]; then
      xdotool ${cmd//,/ }
    else
      sleep 0.1
    fi
  done
  xdotool keyup Control_R
  [ "$changes" -ge "$want" ]
}

# The angle of the gun turning about (ox, oy), read from its shots on a screenshot: the
# orange and yellow of the rounds, the nearest of them that another one lines up with.
# Nothing when no two shots agree.
gun_angle() {
  convert "$1" -crop 800x528+0+72 +repage \
    \( -clone 0 -channel R -separate +channel -threshold 90% \) \
    \( -clone 0 -channel B -separate +channel -negate -threshold 50% \) \
    \( -clone 0 -channel G -separate +channel -threshold 45% \) \
    \( -clone 0 -channel G -separate +channel -negate -threshold 5% \) \
    -delete 0 -evaluate-sequence min \
    -define connected-components:verbose=true -connected-components 8 null: 2>/dev/null |
    awk -v ox="$2" -v oy="$3" '
      $NF ~ /255/ {
        split($3, c, ",")
        x = c[1]; y = c[2] + 72
        d = sqrt((x - ox) ^ 2 + (y - oy) ^ 2)
        if ($4 < 3 || $4 > 40 || d < 50 || d > 420) next
        a = atan2(-(x - ox), y - oy); if (a < 0) a += 6.283185307
        if (a < 1.68 || a > 4.62) next
        n++; ang[n] = a; dist[n] = d
      }
      END {
        for (i = 1; i <= n; i++)
          for (j = 1; j <= n; j++) {
            if (i == j) continue
            e = ang[i] - ang[j]; if (e < 0) e = -e
            if (e < 0.04 && (best == 0 || dist[i] < dist[best])) best = i
          }
        if (best) printf "%.4f\n", ang[best]
      }'
}
