# Tries against the arrows. Each is a one-line source compiled with the include folders a source of its
# owner library gets (the owner's include roots and those of what it links, and the fence for a game
# folder); the ctest passes only when the include fails. A twin of each owner that includes what it may
# shows that the try itself is sound.
set(wendlow_missing "No such file or directory|file not found")
set(wendlow_fenced "is for the engine module that wraps")

string(JOIN "|" wendlow_implicit_includes ${CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES})

# Code given after expect follows the include (a call that must not compile without its owner scope).
function(wendlow_try name owner include expect)
  set(source ${PROJECT_BINARY_DIR}/layer_tries/${name}.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "#include ${include}\n${ARGN}\n")
  # Never built: it only gathers the include folders a source of the owner compiles with.
  add_library(try_${name} OBJECT EXCLUDE_FROM_ALL ${source})
  target_link_libraries(try_${name} PRIVATE ${owner})
  get_target_property(fenced ${owner} WENDLOW_FENCED)
  if(fenced)
    wendlow_fence(try_${name})
  endif()
  add_test(NAME layer_try.${name}
           COMMAND ${CMAKE_COMMAND} -DCOMPILER=${CMAKE_CXX_COMPILER} -DSOURCE=${source}
                   "-DINCLUDES=$<JOIN:$<TARGET_PROPERTY:try_${name},INCLUDE_DIRECTORIES>,|>" "-DEXPECT=${expect}"
                   "-DIMPLICIT=${wendlow_implicit_includes}" -P ${PROJECT_SOURCE_DIR}/cmake/try_build.cmake)
endfunction()

# Third-party headers in game folders.
wendlow_try(game_sdl game "<SDL2/SDL.h>" "${wendlow_fenced}")
wendlow_try(activities_sdl_mixer activities "<SDL2/SDL_mixer.h>" "${wendlow_fenced}")
wendlow_try(ui_box2d ui "<box2d/box2d.h>" "${wendlow_fenced}")
wendlow_try(services_curl services "<curl/curl.h>" "${wendlow_fenced}")
wendlow_try(lib_ads_curl lib_ads "<curl/curl.h>" "${wendlow_fenced}")
wendlow_try(app_openssl app "<openssl/evp.h>" "${wendlow_fenced}")
wendlow_try(startup_openssl startup "<openssl/sha.h>" "${wendlow_fenced}")
wendlow_try(game_sdl_bare game "<SDL.h>" "${wendlow_missing}")
# Engine modules reach only the modules below them.
wendlow_try(core_runtime engine_core "\"engine/runtime.h\"" "${wendlow_missing}")
wendlow_try(core_display engine_core "\"engine/display/display.h\"" "${wendlow_missing}")
wendlow_try(files_core engine_files "\"engine/core/log.h\"" "${wendlow_missing}")
wendlow_try(display_scene engine_display "\"engine/scene/scene_manager.h\"" "${wendlow_missing}")
wendlow_try(input_widgets engine_input "\"engine/widgets/button.h\"" "${wendlow_missing}")
wendlow_try(net_crypto engine_net "\"engine/crypto/aes.h\"" "${wendlow_missing}")
wendlow_try(physics_audio engine_physics "\"engine/audio/audio.h\"" "${wendlow_missing}")
# Game layers reach only the layers below them.
wendlow_try(app_ui app "\"ui/lib_object.h\"" "${wendlow_missing}")
wendlow_try(ui_lib_ads ui "\"lib_ads/ad_types.h\"" "${wendlow_missing}")
wendlow_try(services_lib_ads services "\"lib_ads/ad_types.h\"" "${wendlow_missing}")
wendlow_try(game_activities game "\"activities/activity_table.h\"" "${wendlow_missing}")
# The program's libraries never reach the tests' helpers.
wendlow_try(session_tests desktop_session "\"tests/support/temp_dir.h\"" "${wendlow_missing}")

# What each owner may include builds.
wendlow_try(game_allowed game "\"services/eu_policy.h\"" "")
wendlow_try(activities_allowed activities "\"game/rotation.h\"" "")
wendlow_try(ui_allowed ui "\"app/app.h\"" "")
wendlow_try(services_allowed services "\"ui/lib_object.h\"" "")
wendlow_try(lib_ads_allowed lib_ads "\"ui/lib_object.h\"" "")
wendlow_try(app_allowed app "\"engine/runtime.h\"" "")
wendlow_try(startup_allowed startup "\"activities/activity_table.h\"" "")
wendlow_try(core_allowed engine_core "\"engine/core/log.h\"" "")
wendlow_try(files_allowed engine_files "\"engine/files/files.h\"" "")
wendlow_try(display_allowed engine_display "\"engine/core/log.h\"" "")
wendlow_try(input_allowed engine_input "\"engine/display/display.h\"" "")
wendlow_try(net_allowed engine_net "\"engine/files/files.h\"" "")
wendlow_try(physics_allowed engine_physics "\"engine/display/display.h\"" "")
wendlow_try(session_allowed desktop_session "\"desktop/options.h\"" "")

# Work asked for without an owner scope does not compile; kNoOwner says "nobody" by name.
set(wendlow_ownerless "use of deleted function|no matching function|no matching member function|could not convert|call to deleted constructor")
wendlow_try(timer_without_owner engine_time "\"engine/time/timers.h\"" "${wendlow_ownerless}"
            "void f(engine::Timers& t) { t.performWithDelay(1, [](const engine::TimerEvent&) {}); }")
wendlow_try(tween_options_without_owner engine_time "\"engine/time/tweens.h\"" "${wendlow_ownerless}"
            "engine::TweenOptions o{.time = 1};")
wendlow_try(timer_of_nobody engine_time "\"engine/time/timers.h\"" ""
            "void f(engine::Timers& t) { t.performWithDelay(1, [](const engine::TimerEvent&) {}, engine::kNoOwner); }")
