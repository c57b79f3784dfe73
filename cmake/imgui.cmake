# Dear ImGui 1.86 from Debian's libimgui-dev: the static library with the
# SDL2 and OpenGL3 back ends (pkg-config "imgui", which adds -lstb), and the
# SDL_Renderer back end, which the package ships only as source among its
# documentation examples: it is found here and compiled from there, never
# copied into the project. `quarle_imgui` is both.
find_package(PkgConfig REQUIRED)
pkg_check_modules(QUARLE_IMGUI_PKG REQUIRED IMPORTED_TARGET GLOBAL imgui)
pkg_check_modules(QUARLE_IMGUI_SDL2 REQUIRED IMPORTED_TARGET GLOBAL sdl2)

set(quarle_imgui_hints /usr/share/doc/libimgui-dev/examples/backends)
find_program(QUARLE_DPKG_QUERY dpkg)
if(QUARLE_DPKG_QUERY)
  execute_process(COMMAND ${QUARLE_DPKG_QUERY} -L libimgui-dev
                  OUTPUT_VARIABLE quarle_imgui_files ERROR_QUIET)
  string(REGEX MATCH "[^\n]*/imgui_impl_sdlrenderer\\.cpp" quarle_imgui_listed "${quarle_imgui_files}")
  if(quarle_imgui_listed)
    get_filename_component(quarle_imgui_listed_dir ${quarle_imgui_listed} DIRECTORY)
    list(PREPEND quarle_imgui_hints ${quarle_imgui_listed_dir})
  endif()
endif()
find_file(QUARLE_IMGUI_SDLRENDERER_SOURCE imgui_impl_sdlrenderer.cpp
          HINTS ${quarle_imgui_hints} NO_DEFAULT_PATH)
find_path(QUARLE_IMGUI_BACKENDS_DIR imgui_impl_sdlrenderer.h
          HINTS ${QUARLE_IMGUI_PKG_INCLUDE_DIRS} PATH_SUFFIXES backends)
if(NOT QUARLE_IMGUI_SDLRENDERER_SOURCE OR NOT QUARLE_IMGUI_BACKENDS_DIR)
  message(FATAL_ERROR "Dear ImGui's SDL_Renderer back end (imgui_impl_sdlrenderer.cpp and .h of libimgui-dev, listed by dpkg -L libimgui-dev) was not found: install libimgui-dev with its examples")
endif()

add_library(quarle_imgui STATIC ${QUARLE_IMGUI_SDLRENDERER_SOURCE})
target_include_directories(quarle_imgui PRIVATE ${QUARLE_IMGUI_BACKENDS_DIR})
target_link_libraries(quarle_imgui PUBLIC PkgConfig::QUARLE_IMGUI_PKG PkgConfig::QUARLE_IMGUI_SDL2)
# The library's own source, built as it is.
target_compile_options(quarle_imgui PRIVATE -w)
