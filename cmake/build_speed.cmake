# What keeps a clean build short: ccache when present, no debug information in CI, unity
# builds and precompiled headers.

# ccache only caches sources that use a precompiled header with these two sloppinesses.
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(CMAKE_CXX_COMPILER_LAUNCHER env CCACHE_SLOPPINESS=pch_defines,time_macros ${CCACHE_PROGRAM})
endif()

# CI (which sets CI=true) only needs to know whether the tests pass; debug information
# costs about a third of the compile time there. A developer's build keeps it.
if("$ENV{CI}" STREQUAL "true")
  set(quillet_debug_info_default OFF)
  set(quillet_ci_default ON)
else()
  set(quillet_debug_info_default ON)
  set(quillet_ci_default OFF)
endif()
option(QUILLET_DEBUG_INFO "Produce debug information (off by default when CI=true)"
       ${quillet_debug_info_default})
if(NOT QUILLET_DEBUG_INFO)
  add_compile_options(-g0)
endif()

# CI builds everything once to run the tests once. There the tests are not optimised (-O0:
# their own code is glue around the libraries; tests/CMakeLists.txt), and the program and its
# libraries less: -O1 with g++ (most of -O2's speed for the tests, at a lower compile cost),
# -O0 with clang (scripts/build picks clang for CI where it is installed), whose -O1 costs
# about twice its -O0; the tests' time is mostly in the Qt libraries, optimised either way.
option(QUILLET_CI_OPTIMISATION "Lighter optimisation for a build that is run once (default on when CI=true)"
       ${quillet_ci_default})
if(QUILLET_CI_OPTIMISATION)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    set(quillet_ci_level -O0)
  else()
    set(quillet_ci_level -O1)
  endif()
  foreach(config RELWITHDEBINFO RELEASE)
    string(REGEX REPLACE "-O[123s]" "${quillet_ci_level}" CMAKE_CXX_FLAGS_${config}
           "${CMAKE_CXX_FLAGS_${config}}")
  endforeach()
endif()

# quillet_hot_sources(FILE...): sources whose loops a test runs hard enough that, unoptimised,
# the test takes many times its developer-build time (the preference store's JSON writer: its
# kill test took 11 s in a clang CI build instead of 2). There they are compiled at -O1, each
# as a unit of its own and without the precompiled header (clang refuses one made at another
# level; a header of their own would cost as much as the one unit parses). This only pays
# where the hot code is the file's own: a template the file instantiates is taken from the
# first object that links it, often a test's unoptimised one. Call it in the folder that
# makes the target.
function(quillet_hot_sources)
  if(QUILLET_CI_OPTIMISATION AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    set_source_files_properties(${ARGN} PROPERTIES
      COMPILE_OPTIONS -O1 SKIP_UNITY_BUILD_INCLUSION ON SKIP_PRECOMPILE_HEADERS ON)
  endif()
endfunction()

# quillet_hot_target(TARGET): a test whose own code runs the app's readers over thousands of
# random records, so that unoptimised (the JSON library's templates instantiated in the test's
# unit, which the link takes) it took 11 s in a clang CI build instead of 3. It is compiled at
# -O1 there, without the shared precompiled header (made at -O0): about 40 CPU-s more to build.
function(quillet_hot_target target)
  if(QUILLET_CI_OPTIMISATION AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    target_compile_options(${target} PRIVATE -O1)
    set_target_properties(${target} PROPERTIES DISABLE_PRECOMPILE_HEADERS ON)
  endif()
endfunction()

# Debian's g++ links with --as-needed, its clang does not: without it the app library would
# name libraries it does not use (Qt D-Bus, which it must not load).
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  add_link_options(-Wl,--as-needed)
endif()

# lld links the programs in about half the CPU time of gold, which takes a third of the
# default linker's; gold where lld is missing.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld QUILLET_HAVE_LLD)
if(QUILLET_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
else()
  check_linker_flag(CXX -fuse-ld=gold QUILLET_HAVE_GOLD)
  if(QUILLET_HAVE_GOLD)
    add_link_options(-fuse-ld=gold)
  endif()
endif()

# Every C++ translation unit here pays for its headers twice over: parsing them, and the
# templates they instantiate. Sources of one target are therefore compiled up to sixteen
# at a time in one unit (CMake's unity build), and the heavy, stable headers are
# precompiled once. A source that cannot share a unit (a clash of file-local names) sets
# the source property SKIP_UNITY_BUILD_INCLUSION.
#
# The precompiled header holds the standard library, Qt and QCoro parts that most sources
# include. Not nlohmann/json: a precompiled header costs each unit its size in loading and
# the header's pending instantiations, and most units only name the JSON type. Not QtTest:
# its headers test per-target macros.
set(QUILLET_PCH_HEADERS
  <algorithm> <chrono> <functional> <map> <memory> <optional> <stdexcept> <string>
  <utility> <variant> <vector>
  <QByteArray> <QColor> <QDateTime> <QEvent> <QHash> <QList> <QObject> <QPointer>
  <QSet> <QString> <QStringList> <QTimer> <QUrl> <QVariant>
  <QApplication> <QFont> <QFontMetricsF> <QHBoxLayout> <QKeyEvent> <QLabel> <QMouseEvent>
  <QPainter> <QPainterPath> <QScrollArea> <QVBoxLayout> <QWidget>
  <QNetworkAccessManager> <QNetworkReply>
  <QCoro/QCoroTask> <QCoro/QCoroNetworkReply>)
set(QUILLET_UNITY_BATCH_SIZE 16)

# quillet_pch_owner(TARGET [EXTRA HEADERS] [LINK ...]) makes TARGET own a precompiled
# header. GCC uses the header only where every macro it was made with is defined the same
# way, so the owner takes its include paths, not the defines, from the libraries beyond
# Qt Core (each target defines only the QT_*_LIB macros of the Qt parts it links; none of
# the headers here tests them). LINK names libraries whose defines every user also has.
function(quillet_pch_owner target)
  cmake_parse_arguments(ARG "" "" "EXTRA;LINK" ${ARGN})
  add_library(${target} OBJECT ${QUILLET_SOURCE_DIR}/cmake/pch/pch.cpp)
  target_link_libraries(${target} PRIVATE Qt6::Core ${ARG_LINK})
  foreach(lib Qt6::Gui Qt6::Widgets Qt6::Network QCoro6::Core QCoro6::Network
              nlohmann_json::nlohmann_json)
    target_include_directories(${target} SYSTEM PRIVATE
                               $<TARGET_PROPERTY:${lib},INTERFACE_INCLUDE_DIRECTORIES>)
  endforeach()
  set_target_properties(${target} PROPERTIES AUTOMOC OFF)
  target_precompile_headers(${target} PRIVATE ${QUILLET_PCH_HEADERS} ${ARG_EXTRA})
endfunction()

set(QUILLET_SOURCE_DIR ${CMAKE_SOURCE_DIR})
quillet_pch_owner(quillet_pch)

# quillet_build_fast(TARGET [PCH OWNER]): unity build, and the precompiled header of OWNER
# (default quillet_pch). TARGET must link Qt.
function(quillet_build_fast target)
  cmake_parse_arguments(ARG "" "PCH" "" ${ARGN})
  if(NOT ARG_PCH)
    set(ARG_PCH quillet_pch)
  endif()
  target_precompile_headers(${target} REUSE_FROM ${ARG_PCH})
  set_target_properties(${target} PROPERTIES
    UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${QUILLET_UNITY_BATCH_SIZE})
  # In a unit of several sources, GCC takes a fixture in a file's anonymous namespace for
  # one declared in a header and warns about each test derived from it.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
  # Most targets have nothing for moc, and loading the header would be all the work of
  # their empty moc unit.
  get_target_property(binary_dir ${target} BINARY_DIR)
  set_source_files_properties(${binary_dir}/${target}_autogen/mocs_compilation.cpp
    TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# moc only where a class needs it. AUTOMOC costs every target a generator step and a moc unit
# even when it finds nothing, and most targets (every test and benchmark) have nothing for
# it. quillet_moc_where_needed() looks through each target's sources, and the header beside
# each source, for the macros moc handles, and turns AUTOMOC off where there are none when
# QUILLET_MOC_WHERE_NEEDED is on (a CI build, configured afresh each time); a developer's build
# keeps it, as a macro added later would otherwise only be seen at the next configure.
# Sources include their own moc output (#include "moc_<header>.cpp" at the end) so that it is
# compiled in their unity unit with the precompiled header: CMake gives the moc unit neither,
# and it then parsed the Qt headers afresh for each of these targets.
option(QUILLET_MOC_WHERE_NEEDED "AUTOMOC only for targets whose sources declare Q_OBJECT and the like (default on when CI=true)"
       ${quillet_ci_default})

function(quillet_target_needs_moc target out)
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  set(needs OFF)
  foreach(source ${sources})
    if(source MATCHES "^\\$<")
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} OUTPUT_VARIABLE path)
    set(candidates ${path})
    if(path MATCHES "\\.(cpp|cc|cxx)$")
      string(REGEX REPLACE "\\.[a-z]+$" ".h" header ${path})
      list(APPEND candidates ${header})
    endif()
    foreach(file ${candidates})
      if(EXISTS ${file} AND NOT IS_DIRECTORY ${file} AND file MATCHES "\\.(h|hpp|cpp|cc|cxx)$")
        file(STRINGS ${file} found REGEX "^[ \t]*Q_(OBJECT|GADGET|NAMESPACE)" LIMIT_COUNT 1)
        if(found)
          set(needs ON)
          break()
        endif()
      endif()
    endforeach()
    if(needs)
      break()
    endif()
  endforeach()
  set(${out} ${needs} PARENT_SCOPE)
endfunction()

function(quillet_moc_where_needed_in dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    get_target_property(automoc ${target} AUTOMOC)
    if(NOT automoc OR NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      continue()
    endif()
    quillet_target_needs_moc(${target} needs)
    if(NOT needs)
      set_target_properties(${target} PROPERTIES AUTOMOC OFF)
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir ${subdirs})
    quillet_moc_where_needed_in(${subdir})
  endforeach()
endfunction()

function(quillet_moc_where_needed)
  if(QUILLET_MOC_WHERE_NEEDED)
    quillet_moc_where_needed_in(${CMAKE_SOURCE_DIR})
  endif()
endfunction()
