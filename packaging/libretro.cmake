# The package libretro-zemrak: the core where Debian's RetroArch looks for cores, its info file
# where it looks for core info, both as /etc/retroarch.cfg names them.
if(NOT TARGET zemrak_libretro)
  return()
endif()

install(TARGETS zemrak_libretro LIBRARY
  DESTINATION lib/${CMAKE_LIBRARY_ARCHITECTURE}/libretro COMPONENT libretro)
install(FILES ${CMAKE_BINARY_DIR}/zemrak_libretro.info DESTINATION share/libretro/info
  COMPONENT libretro)
zemrak_gzip(${CMAKE_CURRENT_SOURCE_DIR}/libretro-zemrak.changelog libretro-zemrak.changelog)
add_custom_target(zemrak-libretro-compressed-docs ALL
  DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/libretro-zemrak.changelog.gz)
install(FILES copyright DESTINATION share/doc/libretro-zemrak COMPONENT libretro)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/libretro-zemrak.changelog.gz
  DESTINATION share/doc/libretro-zemrak RENAME changelog.gz COMPONENT libretro)

list(APPEND CPACK_COMPONENTS_ALL libretro)
set(CPACK_DEBIAN_LIBRETRO_PACKAGE_NAME libretro-zemrak)
set(CPACK_DEBIAN_LIBRETRO_PACKAGE_SECTION games)
set(CPACK_DEBIAN_LIBRETRO_PACKAGE_RECOMMENDS retroarch)
set(CPACK_COMPONENT_LIBRETRO_DESCRIPTION
  "libretro core of the single-screen flight game ZEMRAK
ZEMRAK is a single-screen flight game in the style of the early 1990s PC: a
ship drifts across a 320 x 200 screen of sixteen colours toward the finish
zone at the right edge, collects energy orbs and dodges hazards, to the tones
of a PC speaker.
.
This package holds the game as a core for RetroArch and the other libretro
frontends, with its core info. Its save states are exact, so rewind,
run-ahead and netplay work; a core option records each session for
zemrak-replay.")
