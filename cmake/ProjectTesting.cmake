# Test helpers shared by every module.
#
#   project_add_gtest(NAME <name> SOURCES <files...> [LIBS <libs...>] [TSAN] [LABELS <labels...>]
#                     [RESOURCE_LOCK <name>])
#     A GoogleTest executable registered with ctest. TSAN also puts it into the
#     ThreadSanitizer set that scripts/test.sh builds and runs in a second build folder.
#     The label asan puts it into the AddressSanitizer set (target asan_tests, build-asan/): every
#     test that drives an editor, a dialog, a preset file or a host thread of a plug-in, the kit or
#     the framework carries it.
#     RESOURCE_LOCK: its tests never run at the same time as other tests holding that lock.
#
#   project_add_fuzzer(NAME <name> SOURCES <files...> [LIBS <libs...>] [CORPUS <dir>] [SECONDS <n>])
#     A libFuzzer target (LLVMFuzzerTestOneInput). Built only when PROJECT_FUZZ is on (clang);
#     ctest runs it for a short, bounded time with label "fuzz", its leak check suppressing what
#     scripts/lsan.supp names.

include(GoogleTest)
find_package(GTest REQUIRED)
enable_testing()

set_property(GLOBAL PROPERTY PROJECT_TSAN_TESTS "")
set_property(GLOBAL PROPERTY PROJECT_ASAN_TESTS "")
set_property(GLOBAL PROPERTY PROJECT_FUZZERS "")

function(project_add_gtest)
  cmake_parse_arguments(T "TSAN" "NAME;RESOURCE_LOCK" "SOURCES;LIBS;LABELS" ${ARGN})
  if(PROJECT_FUZZ)
    return()
  endif()
  if(PROJECT_SANITIZER STREQUAL "thread" AND NOT T_TSAN)
    return()
  endif()
  if(PROJECT_SANITIZER MATCHES "address" AND NOT "asan" IN_LIST T_LABELS)
    return()
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  set(labels ${T_LABELS})
  if(T_TSAN)
    list(APPEND labels tsan)
    set_property(GLOBAL APPEND PROPERTY PROJECT_TSAN_TESTS ${T_NAME})
  endif()
  if("asan" IN_LIST T_LABELS)
    set_property(GLOBAL APPEND PROPERTY PROJECT_ASAN_TESTS ${T_NAME})
  endif()
  set(props ENVIRONMENT "PROJECT_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
  if(T_RESOURCE_LOCK)
    list(APPEND props RESOURCE_LOCK ${T_RESOURCE_LOCK})
  endif()
  if(labels)
    # The discovery script passes properties unquoted, so a list of labels would split apart.
    # One joined label still matches each name, since `ctest -L` takes a regular expression.
    string(JOIN "_" labels ${labels})
    list(APPEND props LABELS "${labels}")
  endif()
  gtest_discover_tests(${T_NAME} DISCOVERY_MODE PRE_TEST PROPERTIES ${props})
endfunction()

function(project_add_fuzzer)
  cmake_parse_arguments(F "" "NAME;CORPUS;SECONDS" "SOURCES;LIBS" ${ARGN})
  if(NOT PROJECT_FUZZ)
    return()
  endif()
  if(NOT F_SECONDS)
    set(F_SECONDS 20)
  endif()
  add_executable(${F_NAME} ${F_SOURCES})
  target_link_libraries(${F_NAME} PRIVATE ${F_LIBS})
  target_link_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
  set_property(GLOBAL APPEND PROPERTY PROJECT_FUZZERS ${F_NAME})
  set(work ${CMAKE_CURRENT_BINARY_DIR}/${F_NAME}-corpus)
  file(MAKE_DIRECTORY ${work})
  set(seed "")
  if(F_CORPUS)
    set(seed ${F_CORPUS})
  endif()
  add_test(NAME ${F_NAME}
    COMMAND ${F_NAME} -max_total_time=${F_SECONDS} -rss_limit_mb=2048 -timeout=10 ${work} ${seed})
  # The leak check leaves out what the asan stage's does: the functions that make system
  # libraries' lasting data, found on whole allocation stacks.
  set_tests_properties(${F_NAME} PROPERTIES LABELS fuzz
    ENVIRONMENT "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/scripts/lsan.supp;ASAN_OPTIONS=fast_unwind_on_malloc=0")
endfunction()

function(project_finish_test_groups)
  get_property(tsan GLOBAL PROPERTY PROJECT_TSAN_TESTS)
  get_property(asan GLOBAL PROPERTY PROJECT_ASAN_TESTS)
  get_property(fuzz GLOBAL PROPERTY PROJECT_FUZZERS)
  add_custom_target(tsan_tests)
  if(tsan)
    add_dependencies(tsan_tests ${tsan})
  endif()
  add_custom_target(asan_tests)
  if(asan)
    add_dependencies(asan_tests ${asan})
  endif()
  add_custom_target(fuzzers)
  if(fuzz)
    add_dependencies(fuzzers ${fuzz})
  endif()
endfunction()
