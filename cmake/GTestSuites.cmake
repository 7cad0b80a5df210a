# cmake -D TEST_EXECUTABLE=... -D CTEST_FILE=... -D LABEL=... -P GTestSuites.cmake
# Run after a test program links: lists its GoogleTest suites and writes a CTest file with one
# test per suite, each running the whole suite in one process. The sanitizer builds use it: there
# a process costs half a second or more to start and end, far more than most tests. A skipped
# test shows in its suite's output; the suite passes or fails with the tests that ran, and fails
# when it ends early or runs none (tests/support/SuiteRun.h). Its tests run in shuffled order.
# DESKTOP: the program's tests named *Desktop* need a real X display and run in the plain
# build's desktop entry; they are left out here, and a suite of only such tests gets no entry.
# RUN_TEST: the runner that fails a process which ended before its run did.
set(filter "")
if(DESKTOP)
    set(filter "-*Desktop*")
endif()
execute_process(COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests "--gtest_filter=*${filter}"
                OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result TIMEOUT 120)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${TEST_EXECUTABLE} --gtest_list_tests failed (${result}):\n${listing}\n${errors}")
endif()
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(content "")
foreach(line IN LISTS lines)
    # A suite line stands at the margin and ends with its dot (a typed suite adds "  # ...").
    if(line MATCHES "^([^ #][^ ]*)\\.( |$)")
        set(suite "${CMAKE_MATCH_1}")
        string(APPEND content
               "add_test([=[${suite}]=] sh [=[${RUN_TEST}]=] [=[${TEST_EXECUTABLE}]=] [=[--gtest_filter=${suite}.*${filter}]=] --gtest_shuffle)\n"
               "set_tests_properties([=[${suite}]=] PROPERTIES LABELS [=[${LABEL}]=])\n")
    endif()
endforeach()
file(WRITE "${CTEST_FILE}" "${content}")
