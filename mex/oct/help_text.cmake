# Writes the leading comment block of a module's .m file (IN) as the C string
# moduleHelp in a header (OUT): the oct-file module carries
# the help text itself, since Octave does not read it from the .m file beside
# an oct-file without one. One comment character is taken off each line.
file(READ "${IN}" content)
string(REGEX MATCH "^(%[^\n]*\n)+" help "${content}")
string(REPLACE "\\" "\\\\" help "${help}")
string(REPLACE "\"" "\\\"" help "${help}")
string(REPLACE "\n%" "\n" help "\n${help}")
string(REGEX REPLACE "^\n" "" help "${help}")
string(REGEX REPLACE "\n$" "" help "${help}")
string(REPLACE "\n" "\\n\"\n    \"" help "${help}")
file(WRITE "${OUT}.tmp" "// Generated from ${IN}.\nstatic const char moduleHelp[] =\n    \"${help}\\n\";\n")
file(RENAME "${OUT}.tmp" "${OUT}")
