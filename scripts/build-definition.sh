# Sourced by the build scripts: definition NAME prints the words of NAME in
# the build definition (build.mk at the top of the sources), one a line.
definition() {
  sed -n "s/^$1 :=[[:space:]]*//p" "$(dirname "${BASH_SOURCE[0]}")/../build.mk" | tr -s ' \t' '\n' | sed '/^$/d'
}
