# One helper for every library, test and benchmark of the project.

set(TINTORA_ROOT ${CMAKE_CURRENT_LIST_DIR}/..)

function(tintora_apply_common target)
  target_compile_features(${target} PUBLIC cxx_std_20)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wconversion -Wshadow=local)
  if(TINTORA_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  tintora_apply_unity(${target})
endfunction()

# Unity builds: each library, test and benchmark compiles its sources in batches, one translation unit per
# batch, so the headers they share are parsed and their templates instantiated once per batch instead of once
# per file. A file that cannot share a unit (see docs/architecture.md, "Unity builds") is listed after
# SKIP_UNITY in the tintora_* call that lists it (it then gets SKIP_UNITY_BUILD_INCLUSION where its target is
# made). scripts/test's sanitizer build turns unity builds off, so every file is still compiled on its own
# somewhere and a missing include cannot hide behind a batch-mate.
option(TINTORA_UNITY_BUILD "Compile the sources of each target in batches (CMake unity builds)" ON)
set(TINTORA_UNITY_BATCH_SIZE 16 CACHE STRING "Sources per unity translation unit")
function(tintora_apply_unity target)
  if(TINTORA_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${TINTORA_UNITY_BATCH_SIZE})
    # The batch's .cpp files are included ones to GCC: a coroutine frame or a lambda in them would be warned
    # about as if it sat in a header. The build without unity still checks real headers.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
  else()
    set_target_properties(${target} PROPERTIES UNITY_BUILD OFF)
  endif()
endfunction()

# Marks sources (paths relative to the calling folder, or absolute) to be compiled on their own.
function(tintora_skip_unity)
  if(ARGN)
    set_source_files_properties(${ARGN} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
endfunction()

# Links with lld, else gold, when the compiler takes it: the default linker spends more time than either on the
# test executables, which each link the static libraries of every layer below them.
option(TINTORA_FAST_LINKER "Link with lld or gold when available" ON)
if(TINTORA_FAST_LINKER AND NOT DEFINED TINTORA_LINKER_FLAG)
  include(CheckLinkerFlag)
  foreach(linker lld gold)
    check_linker_flag(CXX -fuse-ld=${linker} TINTORA_HAS_LINKER_${linker})
    if(TINTORA_HAS_LINKER_${linker})
      set(TINTORA_LINKER_FLAG -fuse-ld=${linker} CACHE INTERNAL "The linker flag of TINTORA_FAST_LINKER")
      break()
    endif()
  endforeach()
endif()
if(TINTORA_FAST_LINKER AND TINTORA_LINKER_FLAG)
  add_link_options(${TINTORA_LINKER_FLAG})
endif()

if(TINTORA_SANITIZE)
  # float-cast-overflow is not part of "undefined": a double too large for its integer is undefined all the same.
  add_compile_options(-fsanitize=address,undefined,float-cast-overflow -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined,float-cast-overflow)
  add_link_options(-fsanitize=address,undefined,float-cast-overflow)
endif()

if(TINTORA_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "TINTORA_FUZZ needs clang (libFuzzer): configure with -DCMAKE_CXX_COMPILER=clang++-14")
  endif()
  # Every library is instrumented for coverage and checked by the sanitizers; the targets add the fuzzer's main.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined,float-cast-overflow -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined,float-cast-overflow)
  add_link_options(-fsanitize=address,undefined,float-cast-overflow)
endif()

# tintora_add_library(<name> SOURCES ... [PUBLIC_DEPS ...] [PRIVATE_DEPS ...] [SKIP_UNITY ...])
# Includes are rooted at the repository: #include "platform/engine/GameObject.h".
# TINTORA_SHARED_LIBS builds shared libraries instead: the sanitizer build uses it, because its
# instrumented code linked statically into every test executable would take gigabytes of disk.
option(TINTORA_SHARED_LIBS "Build the project's libraries as shared libraries" OFF)
function(tintora_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_DEPS;PRIVATE_DEPS;SKIP_UNITY" ${ARGN})
  tintora_skip_unity(${ARG_SKIP_UNITY})
  if(TINTORA_SHARED_LIBS)
    add_library(${name} SHARED ${ARG_SOURCES})
  else()
    add_library(${name} STATIC ${ARG_SOURCES})
  endif()
  add_library(tintora::${name} ALIAS ${name})
  target_include_directories(${name} PUBLIC ${TINTORA_ROOT})
  tintora_apply_common(${name})
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# Precompiled headers of the tests, each built once and reused by every test of its kind: GoogleTest,
# tasks, the engine and JSON for the platform's tests; the container and the signal bus besides for the
# layers' tests (tests of platform/ must not see a layer above it). TINTORA_TEST_PCH=OFF turns them off.
option(TINTORA_TEST_PCH "Precompiled headers for the tests" ON)
set(TINTORA_TEST_PCH_PLATFORM <gtest/gtest.h> <gmock/gmock.h> <nlohmann/json.hpp> [["platform/async/Task.h"]]
    [["platform/engine/Engine.h"]] [["platform/engine/GameObject.h"]])
set(TINTORA_TEST_PCH_LAYERS ${TINTORA_TEST_PCH_PLATFORM} [["platform/di/Container.h"]]
    [["foundation/signals/SignalBus.h"]])

function(tintora_test_pch_target kind out)
  set(target tintora_test_pch_${kind})
  if(NOT TARGET ${target})
    set(source ${CMAKE_BINARY_DIR}/tintora_test_pch_${kind}.cpp)
    if(NOT EXISTS ${source})
      file(WRITE ${source} "// Builds the shared precompiled header of the tests.\n")
    endif()
    add_library(${target} OBJECT ${source})
    tintora_apply_common(${target})
    target_include_directories(${target} PRIVATE ${TINTORA_ROOT})
    target_link_libraries(${target} PRIVATE GTest::gtest GTest::gmock Threads::Threads)
    string(TOUPPER ${kind} upper)
    target_precompile_headers(${target} PRIVATE ${TINTORA_TEST_PCH_${upper}})
    tintora_pch_launcher(${target})
  endif()
  set(${out} ${target} PARENT_SCOPE)
endfunction()

# ccache caches compiles that use a precompiled header only with these sloppiness settings.
function(tintora_pch_launcher target)
  if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
    set_property(TARGET ${target} PROPERTY CXX_COMPILER_LAUNCHER
                 ${CMAKE_COMMAND} -E env CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
                 ${CMAKE_CXX_COMPILER_LAUNCHER})
  endif()
endfunction()

# tintora_add_test(<name> SOURCES ... DEPS ... [SKIP_UNITY ...] [DEFINITIONS NAME=value ...] [DEPENDS target ...]):
# GoogleTest cases registered with CTest one by one (Suite.Name, each run as its own process, working directory
# the repository root). DEFINITIONS are compile definitions of the sources; DEPENDS are targets the tests need
# built first (an executable they run).
# TINTORA_TEST_PER_LAYER (on by default) links the tests of one layer (every tintora_add_test under
# tests/<layer>/) into one executable, <layer>_tests in build/tests/<layer>/, made by tintora_add_layer_tests()
# once all folders are read: one link, one use of the precompiled header and large unity batches instead of a
# dozen small executables that each parse the layer's headers again. <name> is then a build target that builds
# the layer's executable. Off, each call makes its own executable <name>, as before.
option(TINTORA_TEST_PER_LAYER "Link the tests of each layer into one executable" ON)
if(NOT DEFINED TINTORA_TESTS_ROOT)
  set(TINTORA_TESTS_ROOT ${TINTORA_ROOT}/tests)
endif()
function(tintora_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;SKIP_UNITY;DEFINITIONS;DEPENDS" ${ARGN})
  foreach(s IN LISTS ARG_SKIP_UNITY)
    if(NOT s IN_LIST ARG_SOURCES)
      message(FATAL_ERROR "tintora_add_test(${name}): SKIP_UNITY ${s} is not among its SOURCES")
    endif()
  endforeach()
  file(RELATIVE_PATH where ${TINTORA_TESTS_ROOT} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REGEX REPLACE "/.*" "" layer "${where}")
  if(TINTORA_TEST_PER_LAYER AND NOT where MATCHES "^\\.\\." AND NOT layer STREQUAL "")
    set(group TINTORA_TESTS_${layer})
    get_property(members GLOBAL PROPERTY ${group}_MEMBERS)
    if(NOT members)
      set_property(GLOBAL APPEND PROPERTY TINTORA_TEST_LAYERS ${layer})
    endif()
    set_property(GLOBAL APPEND PROPERTY ${group}_MEMBERS ${name})
    foreach(s IN LISTS ARG_SOURCES)
      set_property(GLOBAL APPEND PROPERTY ${group}_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/${s})
    endforeach()
    foreach(s IN LISTS ARG_SKIP_UNITY)
      set_property(GLOBAL APPEND PROPERTY ${group}_SKIP_UNITY ${CMAKE_CURRENT_SOURCE_DIR}/${s})
    endforeach()
    set_property(GLOBAL APPEND PROPERTY ${group}_DEPS ${ARG_DEPS})
    set_property(GLOBAL APPEND PROPERTY ${group}_DEFINITIONS ${ARG_DEFINITIONS})
    set_property(GLOBAL APPEND PROPERTY ${group}_DEPENDS ${ARG_DEPENDS})
    return()
  endif()
  tintora_skip_unity(${ARG_SKIP_UNITY})
  tintora_test_executable(${name} "${where}" SOURCES ${ARG_SOURCES} DEPS ${ARG_DEPS} DEFINITIONS ${ARG_DEFINITIONS}
                          DEPENDS ${ARG_DEPENDS})
endfunction()

# One GoogleTest executable; <where> is its folder under tests/ (the platform's tests get their own PCH).
function(tintora_test_executable name where)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;DEFINITIONS;DEPENDS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  tintora_apply_common(${name})
  target_include_directories(${name} PRIVATE ${TINTORA_ROOT})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
  tintora_link_allocator(${name})
  if(ARG_DEFINITIONS)
    target_compile_definitions(${name} PRIVATE ${ARG_DEFINITIONS})
  endif()
  if(ARG_DEPENDS)
    add_dependencies(${name} ${ARG_DEPENDS})
  endif()
  if(TINTORA_TEST_PCH)
    if(where MATCHES "^platform")
      tintora_test_pch_target(platform pch)
    else()
      tintora_test_pch_target(layers pch)
    endif()
    target_precompile_headers(${name} REUSE_FROM ${pch})
    tintora_pch_launcher(${name})
  endif()
  # Under the sanitizers Mesa's software rasteriser draws on the calling thread (LP_NUM_THREADS=0): its worker
  # threads outlive main, and the leak checker, which stops and scans every thread at exit, crashes on them. A
  # second property rather than a second ENVIRONMENT entry: gtest_discover_tests splits a list value apart.
  set(env_change "")
  if(TINTORA_SANITIZE)
    set(env_change ENVIRONMENT_MODIFICATION "LP_NUM_THREADS=set:0")
  endif()
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${TINTORA_ROOT}
    PROPERTIES ENVIRONMENT "TINTORA_ASSETS=${TINTORA_ROOT}/assets" ${env_change}
    DISCOVERY_TIMEOUT 60
    NO_PRETTY_VALUES)
endfunction()

# Makes the per-layer test executables recorded by tintora_add_test (tests/CMakeLists.txt calls it last). A
# definition two folders of one layer give different values is a configure error: the sources now share one
# target.
function(tintora_add_layer_tests)
  get_property(layers GLOBAL PROPERTY TINTORA_TEST_LAYERS)
  foreach(layer IN LISTS layers)
    set(group TINTORA_TESTS_${layer})
    foreach(what MEMBERS SOURCES SKIP_UNITY DEPS DEFINITIONS DEPENDS)
      get_property(${what} GLOBAL PROPERTY ${group}_${what})
    endforeach()
    list(REMOVE_DUPLICATES DEPS)
    list(REMOVE_DUPLICATES DEFINITIONS)
    list(REMOVE_DUPLICATES DEPENDS)
    set(seen "")
    foreach(def IN LISTS DEFINITIONS)
      string(REGEX REPLACE "=.*" "" key "${def}")
      if(key IN_LIST seen)
        message(FATAL_ERROR "tests/${layer}: the definition ${key} has two values in one test executable")
      endif()
      list(APPEND seen ${key})
    endforeach()
    set(target ${layer}_tests)
    tintora_skip_unity(${SKIP_UNITY})
    tintora_test_executable(${target} ${layer} SOURCES ${SOURCES} DEPS ${DEPS} DEFINITIONS ${DEFINITIONS}
                            DEPENDS ${DEPENDS})
    file(RELATIVE_PATH tests_dir ${CMAKE_SOURCE_DIR} ${TINTORA_TESTS_ROOT})
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/${tests_dir}/${layer})
    # The folders' own names still build their tests: cmake --build ... --target quests_screens_tests.
    foreach(member IN LISTS MEMBERS)
      if(NOT member STREQUAL target)
        add_custom_target(${member})
        add_dependencies(${member} ${target})
      endif()
    endforeach()
  endforeach()
endfunction()

# tintora_add_bench(<name> SOURCES ... DEPS ... [SKIP_UNITY ...])
function(tintora_add_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;SKIP_UNITY" ${ARGN})
  tintora_skip_unity(${ARG_SKIP_UNITY})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${ARG_SOURCES})
  tintora_apply_common(${name})
  target_include_directories(${name} PRIVATE ${TINTORA_ROOT})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark Threads::Threads)
  tintora_link_allocator(${name})
endfunction()

# The game's allocator. glibc's small-block allocator works on cold free lists after a level's regions and
# meshes are made and destroyed, which made decoding the next level's template 2.5-3.5 times slower than the
# same decode in a loop; mimalloc's per-thread pages keep it steady. Linked into executables only: it replaces
# malloc for the whole process, the graphics driver included. The sanitizers bring their own allocator.
function(tintora_link_allocator target)
  if(NOT TINTORA_MIMALLOC OR TINTORA_SANITIZE)
    return()
  endif()
  find_package(mimalloc CONFIG REQUIRED)
  target_link_libraries(${target} PRIVATE mimalloc)
endfunction()

# Adds every direct subfolder that has a CMakeLists.txt, so parallel work on sibling folders never edits one file.
function(tintora_add_subfolders)
  file(GLOB children RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# A top-level layer is one library whose sources are listed by its subfolders, each owning its own list:
#   subfolder:  tintora_library_part(foundation SOURCES Foo.cpp PUBLIC_DEPS platform_engine [SKIP_UNITY Foo.cpp])
#   layer:      tintora_add_subfolders()  then  tintora_add_library_from_parts(foundation)
# A source property is seen only by targets of the folder that sets it, so SKIP_UNITY is applied by the layer.
function(tintora_library_part lib)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_DEPS;PRIVATE_DEPS;SKIP_UNITY" ${ARGN})
  set(abs "")
  foreach(s IN LISTS ARG_SOURCES)
    list(APPEND abs ${CMAKE_CURRENT_SOURCE_DIR}/${s})
  endforeach()
  foreach(s IN LISTS ARG_SKIP_UNITY)
    if(NOT s IN_LIST ARG_SOURCES)
      message(FATAL_ERROR "tintora_library_part(${lib}): SKIP_UNITY ${s} is not among its SOURCES")
    endif()
    set_property(GLOBAL APPEND PROPERTY TINTORA_${lib}_SKIP_UNITY ${CMAKE_CURRENT_SOURCE_DIR}/${s})
  endforeach()
  set_property(GLOBAL APPEND PROPERTY TINTORA_${lib}_SOURCES ${abs})
  set_property(GLOBAL APPEND PROPERTY TINTORA_${lib}_PUBLIC_DEPS ${ARG_PUBLIC_DEPS})
  set_property(GLOBAL APPEND PROPERTY TINTORA_${lib}_PRIVATE_DEPS ${ARG_PRIVATE_DEPS})
endfunction()

function(tintora_add_library_from_parts lib)
  get_property(srcs GLOBAL PROPERTY TINTORA_${lib}_SOURCES)
  get_property(pub GLOBAL PROPERTY TINTORA_${lib}_PUBLIC_DEPS)
  get_property(priv GLOBAL PROPERTY TINTORA_${lib}_PRIVATE_DEPS)
  get_property(alone GLOBAL PROPERTY TINTORA_${lib}_SKIP_UNITY)
  if(srcs)
    list(REMOVE_DUPLICATES pub)
    list(REMOVE_DUPLICATES priv)
    tintora_add_library(${lib} SOURCES ${srcs} PUBLIC_DEPS ${pub} PRIVATE_DEPS ${priv} SKIP_UNITY ${alone})
  endif()
endfunction()
