# The game as installed software (docs/packaging.md): the identity the code reads from the build,
# and what `cmake --install` puts where.

# The application id, the same as the phone store's, names the desktop entry, the icons, the
# AppStream component and the window's class; it never changes once released. The version is
# project()'s: the code, the desktop files and the man pages all read that one.
set(BF_APP_ID com.brightfold.game)
set(BF_RELEASE_DATE 2027-01-03)  # of this version: the AppStream release and the man pages
set_property(SOURCE platform/runtime/app_info.cpp APPEND PROPERTY COMPILE_DEFINITIONS
  BF_APP_VERSION="${PROJECT_VERSION}" BF_APP_ID="${BF_APP_ID}")

include(GNUInstallDirs)
set(BF_INSTALL_CONTENT_DIR ${CMAKE_INSTALL_DATADIR}/brightfold)
# The binary finds its content relative to itself, so an installed tree still works when moved.
file(RELATIVE_PATH BF_CONTENT_FROM_BINARY ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/brightfold)
target_compile_definitions(bf_platform_storage PRIVATE BF_INSTALLED_CONTENT="${BF_CONTENT_FROM_BINARY}")

if(BF_WEB)
  return()
endif()

option(BF_INSTALL_FONTS "Install copies of the fonts the game draws with (a distribution's package depends on its font packages instead)" ON)

install(TARGETS brightfold brightfold-sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY content/ DESTINATION ${BF_INSTALL_CONTENT_DIR})

# The fonts come from the build machine's font packages (scripts/deps.sh), with their licences.
if(BF_INSTALL_FONTS)
  foreach(font Comfortaa-Regular.ttf Comfortaa-Bold.ttf Comfortaa-Light.ttf DejaVuSans.ttf DejaVuSans-Bold.ttf
               NotoSansCJK-Regular.ttc NotoSansCJK-Bold.ttc)
    string(MAKE_C_IDENTIFIER ${font} id)
    find_file(BF_FONT_${id} ${font} PATHS /usr/share/fonts /usr/local/share/fonts
      PATH_SUFFIXES truetype/comfortaa truetype/dejavu opentype/noto NO_DEFAULT_PATH)
    if(BF_FONT_${id})
      install(FILES ${BF_FONT_${id}} DESTINATION ${BF_INSTALL_CONTENT_DIR}/Fonts)
    else()
      message(WARNING "${font} not found: the installed game draws with whatever fonts the machine it runs on has")
    endif()
  endforeach()
  foreach(package fonts-comfortaa fonts-dejavu-core fonts-noto-cjk)
    if(EXISTS /usr/share/doc/${package}/copyright)
      install(FILES /usr/share/doc/${package}/copyright DESTINATION ${BF_INSTALL_CONTENT_DIR}/Fonts
        RENAME ${package}.copyright)
    endif()
  endforeach()
endif()

# The desktop's files, filled in with the id, the version and the installed binary's path.
set(BF_INSTALLED_BINARY ${CMAKE_INSTALL_FULL_BINDIR}/brightfold)
set(dist ${PROJECT_BINARY_DIR}/dist)
configure_file(dist/brightfold.desktop.in ${dist}/${BF_APP_ID}.desktop @ONLY)
configure_file(dist/brightfold.metainfo.xml.in ${dist}/${BF_APP_ID}.metainfo.xml @ONLY)
foreach(page brightfold brightfold-sim)
  configure_file(dist/man/${page}.6.in ${dist}/${page}.6 @ONLY)
endforeach()
install(FILES ${dist}/${BF_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${dist}/${BF_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${dist}/brightfold.6 ${dist}/brightfold-sim.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

# The icons in the hicolor theme's sizes and as SVG, drawn by the same script as the web build's.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
# The folder is drawn afresh, so no icon of an older name is installed with it.
add_custom_command(OUTPUT ${dist}/icons/hicolor/scalable/apps/${BF_APP_ID}.svg
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${dist}/icons
  COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/web/make_icons.py --hicolor ${dist}/icons ${BF_APP_ID}
  DEPENDS ${PROJECT_SOURCE_DIR}/tools/web/make_icons.py
  COMMENT "Drawing the desktop icons")
add_custom_target(bf_desktop_icons ALL DEPENDS ${dist}/icons/hicolor/scalable/apps/${BF_APP_ID}.svg)
install(DIRECTORY ${dist}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
