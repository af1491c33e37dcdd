# Sourced by the tools that run for minutes: each long phase prints a line as
# it starts and one with its wall time as it ends, so a log never goes silent
# for long (a run that looks hung gets stopped) and shows where the time goes.
#   phase_started "sanitized build"; ...; phase_took
phase_tool=${0##*/}

phase_started() {
  phase_name=$1
  phase_start=$SECONDS
  echo "$phase_tool: $phase_name started"
}

phase_took() {
  echo "$phase_tool: $phase_name took $((SECONDS - phase_start)) s"
}
