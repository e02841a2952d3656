# Project code builds warning-clean: scripts/build.sh (and so CI) turns warnings into errors. A
# plain CMake build leaves them warnings, since another compiler or optimisation level may warn
# falsely (GCC 12 -Wrestrict at -O3) where ours does not.
option(BF_WERROR "Treat compiler warnings as errors" OFF)
function(bf_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra $<$<BOOL:${BF_WERROR}>:-Werror>)
endfunction()

# One code base for the desktop and the browser: a file named *_web.cpp is built only for the
# browser, one named *_native.cpp only for the desktop (the same header, two bodies); their tests
# are *_web_test.cpp and *_native_test.cpp.
function(bf_platform_sources out)
  set(sources ${ARGN})
  if(BF_WEB)
    list(FILTER sources EXCLUDE REGEX "_native(_test)?\\.cpp$")
  else()
    list(FILTER sources EXCLUDE REGEX "_web(_test)?\\.cpp$")
  endif()
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

# bf_library(name folder [PUBLIC deps...] [PRIVATE deps...])
# A static library from every .cpp under the folder (main.cpp excluded), or an interface
# library when the folder holds headers only. Includes are rooted at the project top.
function(bf_library name folder)
  cmake_parse_arguments(ARG "" "" "PUBLIC;PRIVATE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  bf_platform_sources(sources ${sources})
  set(target bf_${name})
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
    bf_warnings(${target})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${ARG_PUBLIC})
  endif()
endfunction()

# The game's layers, bottom first: the lowest links the platform, every other the layer below it.
# A layer of sibling folders is written "a|b": each links the layer below, the next layer links
# them all. Sets BF_TOP_GAME_LIB to the library (or libraries) of the top layer. The browser build
# skips the folders of BF_DESKTOP_ONLY_FOLDERS (and a layer they leave empty).
function(bf_layered_libraries layers platform_libs)
  set(below ${platform_libs})
  foreach(layer IN LISTS layers)
    string(REPLACE "|" ";" folders ${layer})
    if(BF_WEB)
      list(REMOVE_ITEM folders ${BF_DESKTOP_ONLY_FOLDERS})
      if(NOT folders)
        continue()
      endif()
    endif()
    set(libs "")
    foreach(folder IN LISTS folders)
      bf_library(${folder} ${folder} PUBLIC ${below})
      list(APPEND libs bf_${folder})
    endforeach()
    set(below ${libs})
  endforeach()
  set(BF_TOP_GAME_LIB ${below} PARENT_SCOPE)
endfunction()

# bf_test_folder(folder): one GoogleTest binary for the tests under tests/<folder>.
function(bf_test_folder folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  bf_platform_sources(sources ${sources})
  if(NOT sources)
    return()
  endif()
  string(REPLACE "/" "_" name ${folder})
  add_executable(test_${name} ${sources})
  target_link_libraries(test_${name} PRIVATE bf_app_lib bf_test_support GTest::gtest_main GTest::gmock)
  if(BF_WEB)
    bf_web_node_target(test_${name})
  endif()
  bf_warnings(test_${name})
  gtest_discover_tests(test_${name}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    PROPERTIES ENVIRONMENT "BF_CONTENT=${PROJECT_SOURCE_DIR}/content;SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;BF_LOG_QUIET=1;LC_ALL=C.UTF-8"
    DISCOVERY_TIMEOUT 60)
endfunction()
