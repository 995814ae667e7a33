#!/usr/bin/env bash
# Every option a program's --help names appears in its manual page, and each page has its
# exit status, files and environment sections; man renders each without a warning.
# Usage: man_pages_test.sh MAN_DIR PROGRAM...
set -euo pipefail
man_dir=$1
shift
failed=0
for program in "$@"; do
    name=$(basename "$program")
    page=$man_dir/$name.1
    [ -f "$page" ] || { echo "FAIL: no page $page"; failed=1; continue; }
    # The page's text without roff's font changes and its escapes for the minus sign.
    text=$(sed 's/\\f[BIRP]//g; s/\\[,/]//g; s/\\-/-/g' "$page")
    help=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" --help)
    options=$(grep -oE -- '(^|[[:space:],])--?[[:alnum:]][[:alnum:]-]*' <<<"$help" |
        sed 's/^[[:space:],]*//' | sort -u)
    [ -n "$options" ] || { echo "FAIL: $name --help names no option"; failed=1; }
    missing=0
    for option in $options; do
        if ! grep -qE -- "(^|[^[:alnum:]-])$option([^[:alnum:]-]|$)" <<<"$text"; then
            echo "FAIL: $name: $option is in --help but not in $page"
            missing=1
        fi
    done
    [ $missing -eq 0 ] || failed=1
    for section in "EXIT STATUS" FILES ENVIRONMENT; do
        grep -q "^\.SH \"\?$section" "$page" || { echo "FAIL: $page has no $section"; failed=1; }
    done
    if command -v man >/dev/null && command -v groff >/dev/null; then
        warnings=$(MANWIDTH=100 man --warnings -l "$page" 2>&1 >/dev/null || true)
        [ -z "$warnings" ] || { echo "FAIL: man warns on $page: $warnings"; failed=1; }
    fi
    [ $missing -ne 0 ] || echo "$name: all $(wc -w <<<"$options") options of --help are in $page"
done
exit $failed
