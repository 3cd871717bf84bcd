# The checks of the shell test scripts, sourced by them: `check NAME ACTUAL
# EXPECTED` reports one check in Qt Test's words and counts it.
failures=0
passes=0
check() { # name actual expected
    if [[ "$2" == "$3" ]]; then
        echo "PASS   : $1"
        passes=$((passes + 1))
    else
        echo "FAIL!  : $1: got [$2], expected [$3]"
        failures=$((failures + 1))
    fi
}
