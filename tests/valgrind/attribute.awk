# Sorts the error records of valgrind's XML output by whose code is on their
# stack: one of the three modules, the canary module, or neither (Octave).
# Memory errors count for everyone; of the leaks, only blocks definitely or
# indirectly lost count, and only for the modules and the canary (Octave
# keeps much allocated at exit; none of it is the modules' unless their frame
# is on the allocating stack). Prints every record of the modules, then
#   COUNTS moduleErrors moduleLeaks canaryErrors canaryLeaks octaveErrors
BEGIN { RS = "</error>" }
/<kind>/ {
    match($0, /<kind>[^<]*<\/kind>/)
    kind = substr($0, RSTART + 6, RLENGTH - 13)
    leak = kind ~ /^Leak_/
    counted = kind == "Leak_DefinitelyLost" || kind == "Leak_IndirectlyLost"
    if ($0 ~ /<obj>[^<]*\/(vantel|vantelThresholding|vantelInversion)\.mex<\/obj>/) {
        who = "module"
    } else if ($0 ~ /<obj>[^<]*\/leak_canary\.mex<\/obj>/) {
        who = "canary"
    } else {
        who = "octave"
    }
    if (leak && !counted) next
    if (leak && who == "octave") next
    n[who, leak]++
    if (who == "module") print "valgrind: in the modules: " $0 "</error>"
}
END {
    printf "COUNTS %d %d %d %d %d\n", n["module", 0], n["module", 1], n["canary", 0], n["canary", 1], n["octave", 0]
}
