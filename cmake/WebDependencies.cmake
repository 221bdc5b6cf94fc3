# The web edition's dependencies, built for wasm by scripts/web into LUMEN_WEB_DEPS (a cache
# folder outside the work tree, keyed by the Debian source packages' versions). The targets
# carry the same names as the desktop's, so the layers link them alike.
if(NOT LUMEN_WEB_DEPS OR NOT EXISTS "${LUMEN_WEB_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "LUMEN_WEB_DEPS must name the folder scripts/web builds the wasm dependencies into")
endif()

# Threads are the browser's workers (shared memory); exceptions are caught as on the desktop.
add_compile_options(-pthread -fexceptions)
# C++20 coroutines over the library's std::experimental ones (cmake/web-include/coroutine).
include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/cmake/web-include)
add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-deprecated-experimental-coroutine>)
# EM_ASM blocks name their arguments $0, $1 ...
list(APPEND LUMEN_WARNINGS -Wno-dollar-in-identifier-extension)
# LLVM 14's wasm back end crashes lowering the symmetric transfer between coroutines (an awaiter
# returning a coroutine handle): the routines resume each other directly here.
add_compile_definitions(LUMEN_ROUTINE_ASYMMETRIC)
# The page takes no PNG screenshots of its own (the browser's tests take them): no SDL_image.
add_compile_definitions(LUMEN_NO_PNG_CAPTURE)
add_link_options(-pthread -fexceptions)

set(web_include ${LUMEN_WEB_DEPS}/include)
set(web_lib ${LUMEN_WEB_DEPS}/lib)

function(lumen_web_library name)
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set(libs "")
  foreach(file IN LISTS ARGN)
    list(APPEND libs ${web_lib}/${file})
  endforeach()
  set_target_properties(${name} PROPERTIES INTERFACE_LINK_LIBRARIES "${libs}")
  target_include_directories(${name} SYSTEM INTERFACE ${web_include})
endfunction()

add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)
lumen_web_library(SQLite::SQLite3 libsqlite3.a)
lumen_web_library(nlohmann_json::nlohmann_json)
lumen_web_library(OpenSSL::Crypto libcrypto.a)
lumen_web_library(PkgConfig::SDL2 libSDL2_ttf.a libfreetype.a libSDL2.a)
target_include_directories(PkgConfig::SDL2 SYSTEM INTERFACE ${web_include}/SDL2)
lumen_web_library(PkgConfig::IMGUI libimgui.a)
target_include_directories(PkgConfig::IMGUI SYSTEM INTERFACE ${web_include}/imgui)

# The sources the web's own stand in for (each folder's web/ sources), and the layers the page
# does not run (the analytics collector is a server program).
set(LUMEN_DESKTOP_ONLY ${CMAKE_SOURCE_DIR}/src/engine/HttpClient.cpp ${CMAKE_SOURCE_DIR}/src/engine/CrashHandler.cpp
    ${CMAKE_SOURCE_DIR}/src/engine/Process.cpp)
set(LUMEN_WEB_SKIPPED_LAYERS collector)

# GCC's -Wconversion (the desktop's check) leaves sign changes out in C++; clang's takes them in.
set(LUMEN_CONVERSION_EXTRA -Wno-sign-conversion)
