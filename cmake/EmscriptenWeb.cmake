# The browser build (emcmake, Debian's emscripten): the same targets the native build finds through
# pkg-config and find_package, made from the libraries scripts/web cross-built into WB_WEB_PREFIX
# (SDL2, Bullet, FreeType, HarfBuzz, FriBidi, SQLite, and the header-only GLM, nlohmann-json, fmt,
# stb). WebGL2 and OpenAL come with emscripten itself; OpenSSL is replaced by the engine's own
# PBKDF2-HMAC-SHA1 and the browser's secure random source (engine/platform/Crypto.cpp).
if(NOT WB_WEB_PREFIX)
  message(FATAL_ERROR "the browser build needs -DWB_WEB_PREFIX=<libraries built by scripts/web>")
endif()
set(WB_WEB_OUT "${CMAKE_BINARY_DIR}/web" CACHE PATH "where worldbreaker.html and its files go")
set(P "${WB_WEB_PREFIX}")

# Clang warns where GCC (the desktop's compiler, which holds the tree to -Werror) does not: an
# OnSpawn overload beside the base's, the experimental coroutine header libc++ 13 still needs.
add_compile_options(-Wno-overloaded-virtual -Wno-deprecated-experimental-coroutine)

# Exceptions are real in the browser too (JSON parsing and the loaders catch them): WebAssembly's own.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)

function(wb_web_target name)
  cmake_parse_arguments(T "" "" "INCLUDES;LIBS;DEFINES;OPTIONS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  if(T_INCLUDES)
    set_property(TARGET ${name} PROPERTY INTERFACE_INCLUDE_DIRECTORIES ${T_INCLUDES})
  endif()
  if(T_LIBS)
    set_property(TARGET ${name} PROPERTY INTERFACE_LINK_LIBRARIES ${T_LIBS})
  endif()
  if(T_DEFINES)
    set_property(TARGET ${name} PROPERTY INTERFACE_COMPILE_DEFINITIONS ${T_DEFINES})
  endif()
  if(T_OPTIONS)
    set_property(TARGET ${name} PROPERTY INTERFACE_LINK_OPTIONS ${T_OPTIONS})
  endif()
endfunction()

foreach(lib SDL2 BulletDynamics BulletCollision LinearMath freetype harfbuzz fribidi sqlite3)
  if(NOT EXISTS "${P}/lib/lib${lib}.a")
    message(FATAL_ERROR "${P}/lib/lib${lib}.a is missing: run scripts/web")
  endif()
endforeach()

wb_web_target(PkgConfig::SDL2 INCLUDES "${P}/include/SDL2;${P}/include" LIBS "${P}/lib/libSDL2.a"
              OPTIONS "-sUSE_SDL=0")
wb_web_target(PkgConfig::GLES OPTIONS "-sUSE_WEBGL2=1;-sMIN_WEBGL_VERSION=2;-sMAX_WEBGL_VERSION=2;-sFULL_ES3=1")
wb_web_target(PkgConfig::BULLET INCLUDES "${P}/include/bullet"
              LIBS "${P}/lib/libBulletDynamics.a;${P}/lib/libBulletCollision.a;${P}/lib/libLinearMath.a")
wb_web_target(PkgConfig::OPENAL OPTIONS "-lopenal")
wb_web_target(PkgConfig::FREETYPE INCLUDES "${P}/include/freetype2" LIBS "${P}/lib/libfreetype.a")
wb_web_target(PkgConfig::HARFBUZZ INCLUDES "${P}/include/harfbuzz" LIBS "${P}/lib/libharfbuzz.a")
wb_web_target(PkgConfig::FRIBIDI INCLUDES "${P}/include/fribidi;${P}/include" LIBS "${P}/lib/libfribidi.a")
wb_web_target(PkgConfig::SQLITE INCLUDES "${P}/include" LIBS "${P}/lib/libsqlite3.a")
# Debian's stb ships its implementations as a shared library; here they are compiled once, in C.
add_library(wb_web_stb STATIC ${CMAKE_SOURCE_DIR}/tools/web/stb_impl.c)
target_include_directories(wb_web_stb PRIVATE "${P}/include/stb")
target_compile_options(wb_web_stb PRIVATE -w)  # the library's own code, not ours to warn about
wb_web_target(PkgConfig::STB INCLUDES "${P}/include/stb;${P}/include" LIBS wb_web_stb)
wb_web_target(OpenSSL::Crypto)
wb_web_target(nlohmann_json::nlohmann_json INCLUDES "${P}/include")
wb_web_target(fmt::fmt INCLUDES "${P}/include" DEFINES "FMT_HEADER_ONLY")
wb_web_target(glm::glm INCLUDES "${P}/include")
set(CMAKE_DL_LIBS "")

# The assets are packed into worldbreaker.data and mounted at /assets.
set(WB_ASSETS_DIR "/assets")

# wb_web_executable(TARGET): the link options that turn the game into worldbreaker.html/.js/.wasm/.data.
function(wb_web_executable target)
  set_target_properties(${target} PROPERTIES SUFFIX ".html" RUNTIME_OUTPUT_DIRECTORY "${WB_WEB_OUT}")
  # The assets as scripts/web stages them (the sounds in Ogg Vorbis), else the tree's own.
  set(assets "${CMAKE_SOURCE_DIR}/assets")
  if(WB_WEB_ASSETS AND IS_DIRECTORY "${WB_WEB_ASSETS}")
    set(assets "${WB_WEB_ASSETS}")
  endif()
  # Fonts for the scripts the interface shows, where the engine looks for them on Debian. The CJK
  # collection (19 MB) comes cut down to the tables' characters (tools/web/cjk_subset.py).
  set(fonts "")
  if(WB_WEB_CJK_FONT AND EXISTS "${WB_WEB_CJK_FONT}")
    list(APPEND fonts "SHELL:--preload-file ${WB_WEB_CJK_FONT}@/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc")
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${WB_WEB_CJK_FONT}")
  endif()
  foreach(f NotoSans-Regular NotoSansArabic-Regular NotoSansHebrew-Regular NotoSansThai-Regular
            NotoSansDevanagari-Regular)
    set(path "/usr/share/fonts/truetype/noto/${f}.ttf")
    if(EXISTS "${path}")
      list(APPEND fonts "SHELL:--preload-file ${path}@${path}")
    endif()
  endforeach()
  target_link_options(${target} PRIVATE
    "SHELL:--preload-file ${assets}@/assets"
    ${fonts}
    "SHELL:--shell-file ${CMAKE_SOURCE_DIR}/tools/web/shell.html"
    "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/tools/web/pre.js"
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728 -sTOTAL_STACK=8388608
    -sMINIFY_HTML=0 -lidbfs.js -sFORCE_FILESYSTEM=1
    "-sEXPORTED_FUNCTIONS=_main,_wb_web_report,_wb_web_free"
    "-sEXPORTED_RUNTIME_METHODS=ccall,cwrap,UTF8ToString,FS"
    -sENVIRONMENT=web -sEXIT_RUNTIME=0)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS
    "${CMAKE_SOURCE_DIR}/tools/web/shell.html;${CMAKE_SOURCE_DIR}/tools/web/pre.js")
endfunction()
