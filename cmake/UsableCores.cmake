# The cores this run may use, for the jobs a script starts itself. `nproc`
# honours the CPU affinity a run is given (CI pins its build with taskset);
# CMake's own core count sees every core of the host and would overload the
# cores the run was given.
function(koravel_usable_cores result)
  execute_process(COMMAND nproc OUTPUT_VARIABLE cores OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET
                  RESULT_VARIABLE nproc_failed)
  if(nproc_failed OR NOT cores MATCHES "^[1-9][0-9]*$")
    cmake_host_system_information(RESULT cores QUERY NUMBER_OF_LOGICAL_CORES)
  endif()
  set(${result} ${cores} PARENT_SCOPE)
endfunction()
