# Shared build helpers.

# Build time: a target's sources are compiled in batches, so that Qt's headers are parsed once per batch rather than
# once per file (a name that two sources of a target each keep in an anonymous namespace must differ);
# lld links where the compiler takes it; builds made only to run tests may keep line tables alone (NELTA_DEBUG_INFO).
if(NELTA_UNITY_BUILD)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE 8)
endif()
if(NELTA_DEBUG_INFO STREQUAL "lines")
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    add_compile_options(-gline-tables-only)
  else()
    add_compile_options(-g1)
  endif()
elseif(NELTA_DEBUG_INFO STREQUAL "none")
  add_compile_options(-g0)
elseif(NOT NELTA_DEBUG_INFO STREQUAL "full")
  message(FATAL_ERROR "NELTA_DEBUG_INFO is full, lines or none, not ${NELTA_DEBUG_INFO}")
endif()
# Qt's test library names the build folder in every test's flags (for QFINDTESTDATA, which no test uses): a clone in
# another folder would then find none of the tests in the compiler cache.
get_target_property(test_definitions Qt5::Test INTERFACE_COMPILE_DEFINITIONS)
if(test_definitions)
  list(FILTER test_definitions EXCLUDE REGEX "^QT_TESTCASE_BUILDDIR=")
  set_target_properties(Qt5::Test PROPERTIES INTERFACE_COMPILE_DEFINITIONS "${test_definitions}")
endif()
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld NELTA_LINKS_WITH_LLD)
if(NELTA_LINKS_WITH_LLD)
  add_link_options(-fuse-ld=lld)
endif()

# The leak checker's guess at a dynamic TLS block's bounds (a header it expects from an old glibc) reads the
# allocator's own chunk header instead whenever the block lands 16 bytes into a page, and its scan then faults
# after every case has passed. Without the guess those blocks are scanned as the heap chunks they are.
set(NELTA_LEAK_ASAN_OPTIONS "detect_leaks=1:intercept_tls_get_addr=0")

# nelta_add_test(NAME SOURCES src… [LIBS lib…] [LABELS label…] [TIMEOUT s] [TSAN case…] [PARTS part "cases" …])
# One QtTest executable run by CTest offscreen, with a home of its own in the build folder.
# TSAN names the cases that the ThreadSanitizer build (NELTA_TSAN) runs, labelled "tsan"; only the tests
# that name some are built by its target tsan_tests.
# PARTS runs the executable as several CTest tests, NAME_part, each with its own cases (a quoted, blank-separated
# list; a case with a data tag of blanks in single quotes) and the whole TIMEOUT: a long test's areas stay inside
# their limits on a busy machine and under the sanitizers. Every case of the sources' private slots must be in some
# part, and every part may name only such cases: the configure step fails otherwise, so that no case silently never
# runs. NELTA_ADDED_TESTS names the CTest tests added.

# The test cases a QtTest source declares: the functions of its private slots sections at the sections' own
# indentation, without the _data tables and QtTest's init and cleanup functions.
function(nelta_test_cases out)
  set(cases)
  foreach(source ${ARGN})
    get_filename_component(path ${source} ABSOLUTE)
    if(NOT EXISTS ${path})
      continue()
    endif()
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${path})
    file(READ ${path} text)
    # Characters that CMake's lists treat specially are of no interest here.
    string(REGEX REPLACE "[][;\\]" " " text "${text}")
    string(REPLACE "\n" ";" lines "${text}")
    set(in_slots FALSE)
    set(indent "")
    foreach(line IN LISTS lines)
      if(line MATCHES "^[ \t]*private[ \t]+(Q_SLOTS|slots)[ \t]*:")
        set(in_slots TRUE)
        set(indent "")
      elseif(line MATCHES "^[ \t]*(public|protected|private|signals|Q_SIGNALS)[ \t]*(Q_SLOTS|slots)?[ \t]*:")
        set(in_slots FALSE)
      elseif(in_slots AND line MATCHES "^([ \t]*)void[ \t]+([A-Za-z_][A-Za-z0-9_]*)[ \t]*\\(")
        set(at "${CMAKE_MATCH_1}")
        set(function "${CMAKE_MATCH_2}")
        if(indent STREQUAL "")
          set(indent "${at}")
        endif()
        if(at STREQUAL indent AND NOT function MATCHES "_data$"
           AND NOT function MATCHES "^(initTestCase|cleanupTestCase|init|cleanup)$")
          list(APPEND cases ${function})
        endif()
      elseif(line MATCHES "^};")
        set(in_slots FALSE)
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES cases)
  set(${out} ${cases} PARENT_SCOPE)
endfunction()

function(nelta_add_test name)
  if(NOT NELTA_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS;LABELS;TSAN;PARTS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE Qt5::Test ${T_LIBS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
  set(env "QT_QPA_PLATFORM=offscreen;NELTA_TEST=1")
  set(cases)
  if(NELTA_SANITIZE)
    # Leaks are reported; only what Debian's uninstrumented libraries keep is suppressed. Allocation stacks are
    # walked by frame pointers (AddressSanitizer's own default): the whole walk through Debian's libraries, which
    # keep none, took over half of a test's time, and the frames of our code, where a leak of ours shows, are seen
    # either way; the suppressions match the library frame that made the allocation.
    list(APPEND env "ASAN_OPTIONS=${NELTA_LEAK_ASAN_OPTIONS}:abort_on_error=1"
                    "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0")
  endif()
  if(NELTA_TSAN AND T_TSAN)
    set(cases ${T_TSAN})
    list(APPEND T_LABELS tsan)
    list(APPEND env "TSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/tsan.supp:halt_on_error=1:second_deadlock_stack=1")
    add_dependencies(tsan_tests ${name})
  endif()
  # A test's time limit is what it needs in the normal build on two busy cores; the sanitizer builds run several
  # times slower.
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  if(NELTA_SANITIZE OR NELTA_TSAN)
    math(EXPR T_TIMEOUT "${T_TIMEOUT} * 3")
  endif()
  set(tests)
  if(T_PARTS)
    nelta_test_cases(declared ${T_SOURCES})
    string(REPLACE ";" " " sources "${T_SOURCES}")
    set(unplaced ${declared})
    set(parts ${T_PARTS})
    while(parts)
      list(POP_FRONT parts part part_cases)
      separate_arguments(part_cases UNIX_COMMAND "${part_cases}")
      foreach(case ${part_cases})
        string(REGEX REPLACE ":.*" "" function "${case}")
        if(NOT function IN_LIST declared)
          message(FATAL_ERROR "${name}: part ${part} names ${function}, which is no test case of ${sources}")
        endif()
        list(REMOVE_ITEM unplaced ${function})
      endforeach()
    endwhile()
    if(unplaced)
      string(REPLACE ";" " " unplaced "${unplaced}")
      message(FATAL_ERROR "${name}: test cases in no part of PARTS, which CTest would never run: ${unplaced}")
    endif()
  endif()
  if(T_PARTS AND NOT cases)
    set(parts ${T_PARTS})
    while(parts)
      list(POP_FRONT parts part part_cases)
      separate_arguments(part_cases UNIX_COMMAND "${part_cases}")
      add_test(NAME ${name}_${part} COMMAND ${name} ${part_cases})
      list(APPEND tests ${name}_${part})
    endwhile()
  else()
    add_test(NAME ${name} COMMAND ${name} ${cases})
    set(tests ${name})
  endif()
  # Tests that run at once must not share the settings and lists that QStandardPaths' test mode keeps in the home,
  # nor a program they start its real ones: each test, and each part of one, has a home of its own. GStreamer's
  # plugin registry, which takes seconds to build, is one for the build tree.
  foreach(test ${tests})
    set(home ${CMAKE_CURRENT_BINARY_DIR}/${test}.home)
    file(MAKE_DIRECTORY ${home})
    set(home_env "HOME=${home}" "XDG_CONFIG_HOME=${home}/.config" "XDG_CACHE_HOME=${home}/.cache"
                 "XDG_DATA_HOME=${home}/.local/share" "GST_REGISTRY=${CMAKE_BINARY_DIR}/gstreamer-registry.bin")
    set_tests_properties(${test} PROPERTIES TIMEOUT ${T_TIMEOUT}
      ENVIRONMENT "${env};${home_env}"
      LABELS "${T_LABELS}")
  endforeach()
  set(NELTA_ADDED_TESTS ${tests} PARENT_SCOPE)
endfunction()

# The fuzz build instruments everything a target reaches, not only the harness: every library is
# compiled with the fuzzer's coverage and the sanitizers; only the harness links libFuzzer itself.
if(NELTA_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=vptr -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined -fno-sanitize=vptr)
endif()

# nelta_add_fuzzer(NAME SOURCES src… LIBS lib… [SECONDS s] [CORPUS dir])
# A libFuzzer target, built only with NELTA_FUZZ (clang), run briefly by CTest under the label "fuzz".
# It starts from the seeds in CORPUS (default: corpus/NAME beside the CMakeLists.txt); what it finds goes
# to a folder in the build tree, never into the seeds.
function(nelta_add_fuzzer name)
  if(NOT NELTA_FUZZ)
    return()
  endif()
  cmake_parse_arguments(F "" "SECONDS;CORPUS" "SOURCES;LIBS" ${ARGN})
  if(NOT F_SECONDS)
    set(F_SECONDS 15)
  endif()
  if(NOT F_CORPUS)
    set(F_CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/${name})
  endif()
  if(NOT IS_DIRECTORY ${F_CORPUS})
    message(FATAL_ERROR "fuzz target ${name} has no seed corpus at ${F_CORPUS}")
  endif()
  add_executable(${name} ${F_SOURCES})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  add_dependencies(fuzzers ${name})
  set(corpus ${CMAKE_CURRENT_BINARY_DIR}/${name}_corpus)
  file(MAKE_DIRECTORY ${corpus})
  add_test(NAME ${name} COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=${NELTA_LEAK_ASAN_OPTIONS}
    LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0
    $<TARGET_FILE:${name}> -max_total_time=${F_SECONDS} -rss_limit_mb=2048 -print_final_stats=1
    ${corpus} ${F_CORPUS})
  set_tests_properties(${name} PROPERTIES LABELS fuzz TIMEOUT 300)
endfunction()

# nelta_add_benchmark(NAME SOURCES src… LIBS lib…): built, never run as a test.
function(nelta_add_benchmark name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS})
endfunction()

# nelta_stage(PROGRAM [FILES_FROM dir] [DEPENDS target…] [COMMANDS cmd…])
# Target stage_<PROGRAM>: a runnable program folder build/stage/<PROGRAM> with the executable,
# the crash handler, the compiled resource file, the style sheets, the language files, and
# everything under FILES_FROM (default settings, never overwriting the staged copies). COMMANDS run last inside the folder (demo data);
# use the placeholder @STAGE@ for the folder.
function(nelta_stage program)
  cmake_parse_arguments(S "" "FILES_FROM" "DEPENDS;COMMANDS" ${ARGN})
  set(stage ${CMAKE_BINARY_DIR}/stage/${program})
  set(cmds
    COMMAND ${CMAKE_COMMAND} -E make_directory ${stage}/neltacrashrpt/bin ${stage}/res/default/qss ${stage}/Languages
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${program}> ${stage}/
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:nelta_crash_handler> ${stage}/neltacrashrpt/bin/nelta_crash_handler_x64.exe
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${NELTA_RESOURCE_STAGE} ${stage})
  if(S_FILES_FROM)
    list(APPEND cmds COMMAND ${CMAKE_COMMAND} -DSRC=${S_FILES_FROM} -DDST=${stage}
                          -P ${PROJECT_SOURCE_DIR}/cmake/CopyMissing.cmake)
  endif()
  if(S_COMMANDS)
    string(REPLACE "@STAGE@" "${stage}" S_COMMANDS "${S_COMMANDS}")
    list(APPEND cmds ${S_COMMANDS})
  endif()
  add_custom_target(stage_${program} ${cmds}
    DEPENDS ${program} nelta_crash_handler nelta_resources ${S_DEPENDS}
    COMMENT "Staging ${stage}"
    VERBATIM)
endfunction()

# nelta_library(NAME [DEPS lib…]): a static library of every .cpp/.h under src/ and include/ of the
# current folder; include/ is public. A platform layer or shared folder keeps its public headers there.
function(nelta_library name)
  cmake_parse_arguments(L "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/src/*.h
    ${CMAKE_CURRENT_SOURCE_DIR}/src/*.ui ${CMAKE_CURRENT_SOURCE_DIR}/include/*.h)
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include
                                     PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${L_DEPS} PRIVATE ${L_PRIVATE_DEPS})
endfunction()
