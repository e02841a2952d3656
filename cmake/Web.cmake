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
# Dear ImGui with its SDL and SDL_Renderer backends in one archive (cmake/web/imgui).
bf_web_archives(PkgConfig::IMGUI libimgui.a)
set_property(TARGET PkgConfig::IMGUI APPEND PROPERTY INTERFACE_INCLUDE_DIRECTORIES
  "${BF_WEB_PREFIX}/include/imgui;${BF_WEB_PREFIX}/include/imgui/backends")
add_library(imgui_sdlrenderer INTERFACE IMPORTED)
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

# brightfold.js/.wasm/.data for the page: the content and the fonts packed into the data file,
# the user data folder in IndexedDB (web/pre.js); brightfold_node.js runs headless scripts.
function(bf_web_game_targets)
  set(packed "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/content@/content")
  # DejaVu's regular face only: it stands in for letters Comfortaa lacks, in bold text too, and
  # its bold face would add a third of a megabyte to every first visit.
  foreach(font comfortaa/Comfortaa-Regular comfortaa/Comfortaa-Bold comfortaa/Comfortaa-Light dejavu/DejaVuSans)
    get_filename_component(name ${font} NAME)
    list(APPEND packed "SHELL:--preload-file /usr/share/fonts/truetype/${font}.ttf@/content/Fonts/${name}.ttf")
  endforeach()
  target_link_options(brightfold PRIVATE ${BF_WEB_LINK} -lidbfs.js -sENVIRONMENT=web
    "SHELL:--pre-js ${PROJECT_SOURCE_DIR}/web/pre.js" ${packed})
  set_target_properties(brightfold PROPERTIES LINK_DEPENDS "${PROJECT_SOURCE_DIR}/web/pre.js")
  add_executable(brightfold_node app/main.cpp)
  target_link_libraries(brightfold_node PRIVATE bf_app_lib)
  bf_web_node_target(brightfold_node)
endfunction()
