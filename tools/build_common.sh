# Shared by tools/setup.sh and tools/run_tests.sh (sourced, from the top of the repository).

# configure DIR [CMAKE ARGS...]: configures a build folder (RelWithDebInfo by default).
# CMake's progress lines go to DIR/configure.log; its warnings and errors show as they come,
# and when configuring fails the log follows them, so the error is seen with its context.
configure() {
  local dir=$1; shift
  mkdir -p "$dir"
  if ! cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >"$dir/configure.log"; then
    echo "--- configuring $dir failed; CMake's output ($dir/configure.log):" >&2
    cat "$dir/configure.log" >&2
    return 1
  fi
}

# step NAME...: starts a named step (and ends the one before). With ORVANE_STEP_TIMES naming
# a file, each step that ends appends "<seconds><TAB><name>" to it; step_end [failed] ends the
# current one.
_step_name=
_step_start=0
step() {
  step_end
  _step_name=$*
  _step_start=$SECONDS
  printf '\n=== %s\n' "$*"
}
step_end() {
  [ -n "$_step_name" ] || return 0
  if [ -n "${ORVANE_STEP_TIMES:-}" ]; then
    printf '%s\t%s%s\n' $((SECONDS - _step_start)) "$_step_name" "${1:+ ($1)}" >>"$ORVANE_STEP_TIMES"
  fi
  _step_name=
}
