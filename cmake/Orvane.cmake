# orvane_library(<target> [QT] DEPS <targets...>)
# Every .cpp of the calling folder (not its subfolders) goes into one static library.
function(orvane_library name)
    cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    if(NOT sources)
        # A layer whose code has not arrived yet: headers only.
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR})
        target_link_libraries(${name} INTERFACE ${ARG_DEPS})
        return()
    endif()
    add_library(${name} STATIC ${sources} ${headers})
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

option(ORVANE_CTEST_EACH "CTest runs each test in a process of its own (else whole programs in shuffled shards)" OFF)

# orvane_gtest(<target> LABEL <label> DEPS <targets...> [GUI] [DESKTOP] [SHARDS <n>])
# Every .cpp of the calling test folder becomes one GoogleTest program, run by CTest.
# GUI programs get a main that makes a QApplication (offscreen unless told otherwise).
# DESKTOP: the program's tests with "Desktop" in their name need a real X display (a real
# pointer, clipboard or window manager): they leave the program's offscreen entries and run in an
# entry of their own, <target>.desktop (label "desktop"), on a virtual X server with a window
# manager. Without DESKTOP such a test would skip in every run: ORVANE_NEEDS_DESKTOP() fails it
# (ORVANE_DESKTOP_ENTRY tells it which kind of program it is in), and so does the main, naming
# it, when it skipped by a check of its own (SuiteRun::kDesktopEntry).
# A test named otherwise that skips in a run off the X display is run once more on a virtual X
# server; if it runs there, it needed the display, and the run fails naming it.
# Every entry runs through tests/support/run-test.sh, which fails a process that ended before
# its run did, whatever its exit status.
# CTest runs the program whole, in one process, its tests in shuffled order, so a test that
# leaves state behind for any other fails the run; SHARDS <n> (or ORVANE_SHARDS_<target>) splits
# it into n processes, each a share of its tests, for quicker runs by hand. A program whose run
# takes longer than CTest's default time-out sets ORVANE_TIMEOUT_<target> (seconds). The sanitizer
# builds run the programs the same way: there a process's start and end cost half a second of
# processor time and more (a GUI program's twice that), which one process per suite paid some
# 300 times a run. The mains put the program state back before every test and fail
# a process that ends early or runs no test (tests/support/SuiteRun.h).
function(orvane_gtest name)
    cmake_parse_arguments(ARG "GUI;DESKTOP" "LABEL;SHARDS" "DEPS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    if(NOT sources)
        return()
    endif()
    add_executable(${name} ${sources})
    if(ARG_GUI)
        target_link_libraries(${name} PRIVATE test_main_gui)
    else()
        target_link_libraries(${name} PRIVATE test_main_core)
    endif()
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock)
    target_compile_definitions(${name} PRIVATE ORVANE_SOURCE_DIR="${PROJECT_SOURCE_DIR}" ORVANE_BINARY_DIR="${PROJECT_BINARY_DIR}")
    if(ARG_DESKTOP)
        target_compile_definitions(${name} PRIVATE ORVANE_DESKTOP_ENTRY=1)
        target_link_libraries(${name} PRIVATE desktop_entry_1)
    else()
        target_compile_definitions(${name} PRIVATE ORVANE_DESKTOP_ENTRY=0)
        target_link_libraries(${name} PRIVATE desktop_entry_0)
    endif()
    target_compile_options(${name} PRIVATE ${ORVANE_TEST_CXX_FLAGS})
    # Brings in the program-state lists of the layers it links (tests/support/CMakeLists.txt).
    set_target_properties(${name} PROPERTIES ORVANE_TEST_PROGRAM ON)
    set(run_test ${PROJECT_SOURCE_DIR}/tests/support/run-test.sh)
    set(offscreen_filter "")
    if(ARG_DESKTOP)
        set(offscreen_filter "--gtest_filter=-*Desktop*")
    endif()
    if(ORVANE_CTEST_EACH)
        gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES PROPERTIES LABELS ${ARG_LABEL})
    else()
        if(NOT ARG_SHARDS)
            set(ARG_SHARDS ${ORVANE_SHARDS_${name}})
        endif()
        if(NOT ARG_SHARDS)
            set(ARG_SHARDS 1)
        endif()
        set(cost 1)
        set(timeout_property "")
        if(ORVANE_TIMEOUT_${name})
            set(cost ${ORVANE_TIMEOUT_${name}})
            set(timeout_property TIMEOUT ${ORVANE_TIMEOUT_${name}})
        endif()
        math(EXPR last "${ARG_SHARDS} - 1")
        foreach(index RANGE ${last})
            math(EXPR number "${index} + 1")
            set(test ${name})
            if(ARG_SHARDS GREATER 1)
                set(test ${name}.${number}of${ARG_SHARDS})
            endif()
            add_test(NAME ${test} COMMAND sh ${run_test} $<TARGET_FILE:${name}> --gtest_shuffle ${offscreen_filter})
            # COST: CTest starts the long programs first.
            set_tests_properties(${test} PROPERTIES LABELS ${ARG_LABEL} COST ${cost} ${timeout_property})
            if(ARG_SHARDS GREATER 1)
                set_tests_properties(${test} PROPERTIES
                    ENVIRONMENT "GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${index}")
            endif()
        endforeach()
        # The desktop tests run once, in the plain build.
        if(ARG_DESKTOP AND NOT ORVANE_SANITIZE AND NOT ORVANE_TSAN)
            orvane_desktop_test(${name}.desktop ${name} "*Desktop*")
        endif()
    endif()
endfunction()

# orvane_desktop_test(<test name> <test program> <filter>)
# A CTest entry (label "desktop") that runs the program's tests the filter matches on a virtual X
# server with a window manager (tests/support/run-test.sh --desktop), in shuffled order.
function(orvane_desktop_test test program filter)
    add_test(NAME ${test} COMMAND sh ${PROJECT_SOURCE_DIR}/tests/support/run-test.sh --desktop
                                  $<TARGET_FILE:${program}> --gtest_shuffle --gtest_filter=${filter})
    # One X server at a time: xvfb-run's choice of a free display is not safe against a second
    # one starting beside it.
    set_tests_properties(${test} PROPERTIES LABELS desktop RESOURCE_LOCK xserver TIMEOUT 600)
endfunction()

# orvane_compile_alone(<file>...)
# Files of the calling folder that a unity build compiles on their own: a name of their own
# (anonymous namespace, or a test kit's names brought in by `using namespace`) is also a name of
# another file of the same target, and the two would meet in one batch.
function(orvane_compile_alone)
    list(TRANSFORM ARGN PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ OUTPUT_VARIABLE files)
    set_source_files_properties(${files} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# orvane_compile_apart(<file>...)
# Files of the calling folder that cannot share the unity batches of its target's other files
# (for the reason orvane_compile_alone gives) but can share one batch with each other: each call
# makes one such batch. Each file of a batch of its own costs the whole parse of the headers
# again (Qt, GoogleTest), some 3 to 6 seconds of processor time a file in each of CI's builds.
# The target's other files keep their batches of ORVANE_UNITY_BATCH.
function(orvane_compile_apart)
    if(NOT CMAKE_UNITY_BUILD)
        return()
    endif()
    list(TRANSFORM ARGN PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ OUTPUT_VARIABLE files)
    list(GET files 0 first)
    # The folder's target that compiles these files.
    get_property(folder_targets DIRECTORY PROPERTY BUILDSYSTEM_TARGETS)
    set(target "")
    foreach(candidate IN LISTS folder_targets)
        get_target_property(sources ${candidate} SOURCES)
        if(sources AND first IN_LIST sources)
            set(target ${candidate})
            break()
        endif()
    endforeach()
    if(NOT target)
        message(FATAL_ERROR "orvane_compile_apart: no target of ${CMAKE_CURRENT_SOURCE_DIR} compiles ${first}")
    endif()
    get_target_property(groups ${target} ORVANE_APART_GROUPS)
    if(NOT groups)
        set(groups 0)
    endif()
    math(EXPR groups "${groups} + 1")
    set_target_properties(${target} PROPERTIES ORVANE_APART_GROUPS ${groups} UNITY_BUILD_MODE GROUP)
    set_source_files_properties(${files} PROPERTIES UNITY_GROUP apart${groups})
    # A target in GROUP mode batches only the files given a group: the others go, in their order,
    # into batches of ORVANE_UNITY_BATCH as they would without the groups.
    get_target_property(sources ${target} SOURCES)
    set(index 0)
    foreach(source IN LISTS sources)
        if(NOT source MATCHES "\\.(cpp|cxx|cc)$")
            continue()
        endif()
        get_source_file_property(alone ${source} SKIP_UNITY_BUILD_INCLUSION)
        get_source_file_property(group ${source} UNITY_GROUP)
        if(alone OR (group AND NOT group MATCHES "^[0-9]+$"))
            continue()
        endif()
        if(ORVANE_UNITY_BATCH GREATER 0)
            math(EXPR batch "${index} / ${ORVANE_UNITY_BATCH}")
        else()
            set(batch 0)
        endif()
        set_source_files_properties(${source} PROPERTIES UNITY_GROUP ${batch})
        math(EXPR index "${index} + 1")
    endforeach()
endfunction()

