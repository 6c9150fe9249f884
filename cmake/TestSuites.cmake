# One ctest test per gtest suite: the suite's tests run in one process, one
# after the other. Starting a test program (the sanitizers, the toolkit, the
# first use of fonts and libraries) cost several times what most single tests
# do, so a process per test made the run mostly start-up.
#
# The suites are found when ctest runs, as gtest_discover_tests does it: the
# program lists its tests and the list is kept until the program changes.
# A test is named "<folder below tests/>:<suite>", so `ctest -R common/Socket`
# runs a folder and `ctest -R :ChatModel` a suite.
#
# Every test process starts through tests/support/run-suite.sh: a network
# namespace of its own, and a failure when it ends before gtest's run of its
# tests returned.
set(TEMBRA_RUN_SUITE "${CMAKE_CURRENT_LIST_DIR}/../tests/support/run-suite.sh")
cmake_path(NORMAL_PATH TEMBRA_RUN_SUITE)

# Configure time: has ctest read the suites of TARGET (folder REL below
# tests/); SERIAL runs them alone, TIMEOUT stops one that hangs (seconds).
function(tembra_test_suites target rel serial timeout)
  tembra_test_suites_file(${target} ${rel} ${serial} ${timeout} include_file)
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()

# Configure time: writes the file that reads the suites of TARGET at ctest
# time and names it in OUT (the harness's self-test reads it in a test tree
# of its own).
function(tembra_test_suites_file target rel serial timeout out)
  set(list_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake")
  file(GENERATE OUTPUT "${include_file}" CONTENT
"set(exe [==[$<TARGET_FILE:${target}>]==])
set(list_file [==[${list_file}]==])
if(EXISTS \"\${exe}\")
  if(NOT EXISTS \"\${list_file}\" OR NOT \"\${list_file}\" IS_NEWER_THAN \"\${exe}\" OR
     NOT \"\${list_file}\" IS_NEWER_THAN \"\${CMAKE_CURRENT_LIST_FILE}\")
    include([==[${PROJECT_SOURCE_DIR}/cmake/TestSuites.cmake]==])
    tembra_write_test_suites(\"\${exe}\" [==[${rel}]==] [==[${CMAKE_CURRENT_BINARY_DIR}]==] ${serial} ${timeout} \"\${list_file}\"
      [==[${TEMBRA_RUN_SUITE}]==])
  endif()
  include(\"\${list_file}\")
else()
  add_test([==[${target}_NOT_BUILT]==] [==[${target}_NOT_BUILT]==])
endif()
")
  set(${out} "${include_file}" PARENT_SCOPE)
endfunction()

# ctest time: lists the program's suites and writes their tests to OUT, each
# started through the script RUNNER.
function(tembra_write_test_suites exe rel workdir serial timeout out runner)
  execute_process(COMMAND "${exe}" --gtest_list_tests
    WORKING_DIRECTORY "${workdir}" TIMEOUT 120
    OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${exe} --gtest_list_tests failed (${rc}):\n${listing}${errors}")
  endif()
  # Suite lines start in the first column and end in a dot, perhaps followed
  # by a comment (typed and parameterised suites); test lines are indented.
  string(REPLACE ";" "," listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(content "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ #][^ ]*)\\.( |$)")
      set(suite "${CMAKE_MATCH_1}")
      set(name "${rel}:${suite}")
      string(APPEND content
        "add_test([==[${name}]==] [==[${runner}]==] [==[${exe}]==] [==[--gtest_filter=${suite}.*]==])\n"
        "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${workdir}]==] TIMEOUT ${timeout} RUN_SERIAL ${serial})\n")
    endif()
  endforeach()
  file(WRITE "${out}" "${content}")
endfunction()
