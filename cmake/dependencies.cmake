# Each of these comes from a Debian package that tools/setup.sh installs.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(fmt REQUIRED)
find_package(spdlog REQUIRED)
find_package(glm REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(CLI11 REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(ZLIB REQUIRED)
find_package(CURL REQUIRED)
find_package(SQLite3 REQUIRED)
# Only the server includes Asio and Beast, and only in its .cpp files: one of them costs seconds to compile.
find_package(Boost 1.81 REQUIRED CONFIG)
find_package(Freetype REQUIRED)
pkg_check_modules(Bson REQUIRED IMPORTED_TARGET libbson-1.0)
pkg_check_modules(Httplib REQUIRED IMPORTED_TARGET cpp-httplib)
pkg_check_modules(Sdl REQUIRED IMPORTED_TARGET sdl2 SDL2_image SDL2_mixer)
pkg_check_modules(Gles REQUIRED IMPORTED_TARGET glesv2)
# Threads are part of the C library, and SDL's -pthread would keep the engine from sharing a precompiled header.
# Some of the mixer's codecs ask for an older POSIX level than the C++ library already selects; the two clash.
get_target_property(sdl_options PkgConfig::Sdl INTERFACE_COMPILE_OPTIONS)
list(REMOVE_ITEM sdl_options -pthread -D_XOPEN_SOURCE=600 -D_DEFAULT_SOURCE)
set_target_properties(PkgConfig::Sdl PROPERTIES INTERFACE_COMPILE_OPTIONS "${sdl_options}")
