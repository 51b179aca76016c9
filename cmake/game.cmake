# The game: every module of app/, ui/, game/, activities/, lib_ads/ and services/ in one library.
# It sees only engine interfaces (never SDL, curl, OpenSSL or Box2D headers).
set(game_dirs app ui game activities lib_ads services)
set(game_sources "")
foreach(dir ${game_dirs})
  file(GLOB_RECURSE found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
  list(APPEND game_sources ${found})
endforeach()
add_library(game STATIC ${game_sources})
target_include_directories(game PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(game PUBLIC engine)
