# cmake --install: the game in bin/, its assets in share/worldbreaker (found from the installed binary,
# wherever the prefix is), the desktop entry, the hicolor application icons drawn by tools/icongen,
# the AppStream metainfo; and a Debian package through CPack (cpack -G DEB in the build folder).
include(GNUInstallDirs)

set(WB_APP_ID "org.worldbreaker.Worldbreaker")

# The assets folder as seen from the binary's folder, so a moved prefix still finds it.
file(RELATIVE_PATH WB_ASSETS_RELATIVE "/${CMAKE_INSTALL_BINDIR}" "/${CMAKE_INSTALL_DATADIR}/worldbreaker")
target_compile_definitions(wb_core PRIVATE WB_ASSETS_RELATIVE="${WB_ASSETS_RELATIVE}")

install(TARGETS worldbreaker RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/worldbreaker)

# The application icon at every hicolor size, drawn at build time.
add_executable(wb_icongen ${CMAKE_SOURCE_DIR}/tools/icongen/icongen.cpp)
target_include_directories(wb_icongen SYSTEM PRIVATE /usr/include/stb)
set(WB_ICON_DIR ${CMAKE_BINARY_DIR}/icons/hicolor)
add_custom_command(OUTPUT ${WB_ICON_DIR}/512x512/apps/worldbreaker.png
                   COMMAND wb_icongen --app-icon ${WB_ICON_DIR}
                   DEPENDS wb_icongen
                   COMMENT "Drawing the application icons")
add_custom_target(wb_app_icons ALL DEPENDS ${WB_ICON_DIR}/512x512/apps/worldbreaker.png)
install(DIRECTORY ${WB_ICON_DIR} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

install(FILES ${CMAKE_SOURCE_DIR}/dist/${WB_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/dist/${WB_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "worldbreaker")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "3D planet-destruction sandbox")
set(CPACK_PACKAGE_DESCRIPTION "Pick a planet and a weapon and break it: carve, heat and freeze its voxel interior, scorch its surface, fling debris, and play with an N-body solar system.")
set(CPACK_PACKAGE_CONTACT "Worldbreaker developers <dev@worldbreaker.example.org>")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "games")
# The Debian runtime packages of every library the binary links, with the lowest versions its symbols
# need (dpkg-shlibdeps, where the build machine has it), then what it loads but does not link: the GL
# drivers SDL opens, and the fonts the interface draws with.
find_program(WB_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(WB_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libegl1, libgl1-mesa-dri, fonts-noto-core")
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
      "libc6, libstdc++6, libsdl2-2.0-0, libgles2, libegl1, libgl1-mesa-dri, libbullet3.24, libopenal1, libfreetype6, libharfbuzz0b, libfribidi0, libsqlite3-0, libssl3, libfmt9, libstb0, fonts-noto-core")
endif()
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libnotify4, xdg-utils, fonts-noto-cjk, fonts-noto-color-emoji")
include(CPack)
