# wb_engine_module(NAME DEPS ...): a static library from engine/NAME/*.cpp.
function(wb_engine_module name)
  cmake_parse_arguments(M "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/engine/${name}/*.cpp)
  if(NOT srcs)
    # A module with headers only so far still gives a target to link against.
    set(srcs ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(wb_${name} STATIC ${srcs})
  target_include_directories(wb_${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_compile_definitions(wb_${name} PUBLIC WB_ASSETS_DIR="${WB_ASSETS_DIR}"
                                                WB_VERSION="${PROJECT_VERSION}")
  target_link_libraries(wb_${name} PUBLIC ${M_DEPS})
endfunction()

# wb_test(NAME SOURCES... LIBS ...): one GoogleTest executable registered with CTest.
function(wb_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE WB_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/data"
                                             WB_SHARED_TESTDATA="${CMAKE_SOURCE_DIR}/../shared/testdata")
  if(WB_SANITIZE)
    # The test drivers are the bulk of the sanitizer build's compile time: unoptimised with line tables
    # they build in a third of the time and run as fast (the work is in the code they call); the game
    # and engine they test keep the build's -O2.
    target_compile_options(${name} PRIVATE -O0 -g1)
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
                       PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=offscreen;ALSOFT_DRIVERS=null")
endfunction()

# wb_game_room(NAME DEPS ...): a static library from game/NAME/*.cpp, one room of the game. The
# rooms are listed bottom to top; each links only what it names (the room below it and, through it,
# everything further down).
set_property(GLOBAL PROPERTY WB_GAME_ROOMS "")
function(wb_game_room name)
  cmake_parse_arguments(M "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/game/${name}/*.cpp)
  if(NOT srcs)
    set(srcs ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(wb_game_${name} STATIC ${srcs})
  target_include_directories(wb_game_${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(wb_game_${name} PUBLIC ${M_DEPS})
  set_property(GLOBAL APPEND PROPERTY WB_GAME_ROOMS ${name})
endfunction()

# Every folder of game/ must be a room, and every room must stand on the rooms below it alone: one
# small executable per room links all of the room's objects (whole archive) against its own
# dependencies, so a call into a higher room is an undefined reference at build time.
function(wb_check_game_rooms)
  get_property(rooms GLOBAL PROPERTY WB_GAME_ROOMS)
  file(GLOB entries LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/game/*)
  foreach(entry ${entries})
    if(IS_DIRECTORY ${entry})
      get_filename_component(folder ${entry} NAME)
      if(NOT folder IN_LIST rooms)
        message(FATAL_ERROR "game/${folder} is not a room yet: add wb_game_room(${folder} ...) to "
                            "CMakeLists.txt at its place in the order")
      endif()
    endif()
  endforeach()
  foreach(name ${rooms})
    add_executable(wb_rooms_${name} ${CMAKE_SOURCE_DIR}/cmake/room_check.cpp)
    get_target_property(deps wb_game_${name} INTERFACE_LINK_LIBRARIES)
    target_link_libraries(wb_rooms_${name} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,wb_game_${name}>" ${deps})
  endforeach()
endfunction()
