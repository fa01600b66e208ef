# SPDX-License-Identifier: MIT
# Runs one libFuzzer target over a fresh copy of its seed corpus, with a
# fixed seed and a fixed number of runs: the same inputs on every run. The
# copy (with the new inputs the run adds to it) and any finding stay in
# WORK_DIR, never in the source tree.
#   cmake -DFUZZER=<target> -DCORPUS=<seed dir> -DWORK_DIR=<dir> -DRUNS=<n> -P run_corpus.cmake
foreach(var FUZZER CORPUS WORK_DIR RUNS)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "run_corpus.cmake: ${var} is not set")
  endif()
endforeach()

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR}/artifacts)
file(COPY ${CORPUS}/ DESTINATION ${WORK_DIR}/corpus)

# -reload=0: the corpus is read once, never again on a timer. -use_cmp=0:
# no mutations from the operands of comparisons, which include addresses
# that differ from run to run.
execute_process(
  COMMAND ${FUZZER} -seed=1 -runs=${RUNS} -reload=0 -use_cmp=0 -print_final_stats=1
          -artifact_prefix=${WORK_DIR}/artifacts/ ${WORK_DIR}/corpus
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${FUZZER} stopped with exit ${result}; a failing input is kept in ${WORK_DIR}/artifacts")
endif()
