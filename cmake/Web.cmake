# The browser build (emcmake, from scripts/web): the libraries are static archives built from
# Debian's sources into one prefix (CMAKE_PREFIX_PATH). emcc must never add its own SDL, and
# `-lSDL2_mixer` would be rewritten to emscripten's downloading port, so archives go by path.
set(BF_WEB ON)
list(GET CMAKE_PREFIX_PATH 0 BF_WEB_PREFIX)
add_compile_options(-sUSE_SDL=0 -fexceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-sUSE_SDL=0 -fexceptions)
# The standard names that libc++ 13 lacks (coroutines in std, floating-point charconv).
include_directories(BEFORE SYSTEM ${PROJECT_SOURCE_DIR}/cmake/web/include)

function(bf_web_archives target)
  list(TRANSFORM ARGN PREPEND "${BF_WEB_PREFIX}/lib/")
  add_library(${target} INTERFACE IMPORTED)
  set_target_properties(${target} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${BF_WEB_PREFIX}/include/SDL2;${BF_WEB_PREFIX}/include"
    INTERFACE_LINK_LIBRARIES "${ARGN}")
endfunction()
bf_web_archives(SDL2::SDL2 libSDL2.a)
bf_web_archives(PkgConfig::SDL2_IMAGE libSDL2_image.a)
bf_web_archives(PkgConfig::SDL2_TTF libSDL2_ttf.a libfreetype.a)
bf_web_archives(PkgConfig::SDL2_MIXER libSDL2_mixer.a)
find_package(nlohmann_json REQUIRED)
find_package(spdlog REQUIRED)
find_package(fmt REQUIRED)
find_package(GTest REQUIRED)

# Link options of every browser binary: memory that grows, the browser's fetch, SDL's audio
# resumed on the first touch or key (browsers start audio suspended; the list is a file, as its
# "$" names would not survive the build tool's shell).
set(BF_WEB_LINK -sALLOW_MEMORY_GROWTH=1 -sFETCH=1 -sFORCE_FILESYSTEM=1
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${PROJECT_SOURCE_DIR}/cmake/web/library_funcs.json
  "-sEXPORTED_RUNTIME_METHODS=['FS','ccall','UTF8ToString']")
# Under node (tests, scripts): the real file system and node's environment variables.
set(BF_NODE_LINK -sNODERAWFS=1 -sENVIRONMENT=node -sEXIT_RUNTIME=1 "-sEXPORTED_FUNCTIONS=['_main','_malloc','_free']"
  "SHELL:--pre-js ${PROJECT_SOURCE_DIR}/web/node_pre.js")

# A binary that runs under node (the tests, headless scripts).
function(bf_web_node_target target)
  target_link_options(${target} PRIVATE ${BF_WEB_LINK} ${BF_NODE_LINK})
  set_target_properties(${target} PROPERTIES LINK_DEPENDS "${PROJECT_SOURCE_DIR}/web/node_pre.js")
endfunction()

# What the phone downloads, cut to what it plays (docs/web.md): the fonts without hinting, DejaVu
# with only the letters Comfortaa lacks, and the Japanese and Korean faces holding exactly the
# letters of the localisation table (tools/web/subset_fonts.py, with Debian's python3 and its
# fonttools); the music at Vorbis quality 1 (sox). The sounds and the CJK faces are "late"
# content: the page fetches them after the first frame, or when a text needs them, into the
# content folder (web/pre.js). The site holds them under content/ (scripts/web).
find_program(BF_DEBIAN_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
find_program(BF_SOX sox REQUIRED)
set(BF_WEB_PACKED_FONTS ${CMAKE_BINARY_DIR}/web_fonts)
set(BF_WEB_LATE ${CMAKE_BINARY_DIR}/late)

function(bf_web_assets)
  set(table ${PROJECT_SOURCE_DIR}/content/Data/LocalizedData.json)
  set(fonts "")
  foreach(face Comfortaa-Regular Comfortaa-Bold Comfortaa-Light DejaVuSans)
    list(APPEND fonts ${BF_WEB_PACKED_FONTS}/${face}.ttf)
  endforeach()
  # The language list names Japanese and Korean in their own script (screens/setting_controller.cpp).
  add_custom_command(OUTPUT ${fonts} ${BF_WEB_LATE}/Fonts/NotoSansCJK-Regular.otf ${BF_WEB_LATE}/Fonts/NotoSansCJK-Bold.otf
    COMMAND ${BF_DEBIAN_PYTHON} ${PROJECT_SOURCE_DIR}/tools/web/subset_fonts.py ${table} ${BF_WEB_PACKED_FONTS}
      ${BF_WEB_LATE}/Fonts "日本語한국어"
    DEPENDS ${PROJECT_SOURCE_DIR}/tools/web/subset_fonts.py ${table}
    COMMENT "Fonts cut to the game's letters" VERBATIM)
  set(sounds "")
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}/content ${PROJECT_SOURCE_DIR}/content/Sounds/*.ogg)
  foreach(sound ${sources})
    set(out ${BF_WEB_LATE}/${sound})
    get_filename_component(dir ${out} DIRECTORY)
    if(sound MATCHES "^Sounds/Bgm/")
      set(make ${BF_SOX} ${PROJECT_SOURCE_DIR}/content/${sound} -C 1 ${out})
    else()
      set(make ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/content/${sound} ${out})
    endif()
    add_custom_command(OUTPUT ${out} COMMAND ${CMAKE_COMMAND} -E make_directory ${dir} COMMAND ${make}
      DEPENDS ${PROJECT_SOURCE_DIR}/content/${sound} VERBATIM)
    list(APPEND sounds ${out})
  endforeach()
  add_custom_target(bf_web_assets DEPENDS ${fonts} ${sounds})
  set(BF_WEB_PACKED_FONT_FILES ${fonts} PARENT_SCOPE)
endfunction()

# brightfold.js/.wasm/.data for the page: the content (but the late sounds) and the fonts packed
# into the data file, the user data folder in IndexedDB (web/pre.js); brightfold_node.js runs
# headless scripts on the content folder as it is.
function(bf_web_game_targets)
  bf_web_assets()
  set(packed "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/content@/content"
    "SHELL:--exclude-file ${PROJECT_SOURCE_DIR}/content/Sounds")
  foreach(font ${BF_WEB_PACKED_FONT_FILES})
    get_filename_component(name ${font} NAME)
    list(APPEND packed "SHELL:--preload-file ${font}@/content/Fonts/${name}")
  endforeach()
  # The page makes the WebGL context while the game downloads (web/index.html).
  target_link_options(brightfold PRIVATE ${BF_WEB_LINK} -lidbfs.js -sENVIRONMENT=web -sGL_PREINITIALIZED_CONTEXT=1
    "SHELL:--pre-js ${PROJECT_SOURCE_DIR}/web/pre.js" ${packed})
  add_dependencies(brightfold bf_web_assets)
  set_target_properties(brightfold PROPERTIES LINK_DEPENDS "${PROJECT_SOURCE_DIR}/web/pre.js;${BF_WEB_PACKED_FONT_FILES}")
  add_executable(brightfold_node app/main.cpp)
  target_link_libraries(brightfold_node PRIVATE bf_app_lib)
  bf_web_node_target(brightfold_node)
endfunction()
