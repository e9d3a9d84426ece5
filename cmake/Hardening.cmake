# The hardening Debian's own packages get (dpkg-buildflags with hardening=+all), for the release
# build and so for the package: fortified library calls, stack protector, stack clash protection,
# position-independent executable, read-only relocations and immediate binding. Not for the
# sanitizer builds (fortify and the sanitizers replace the same calls) nor for debug builds
# (fortify needs optimisation). Control-flow protection is left to the toolchain's default.
#
# BRIKKESJEKK_HARDEN lists the features to apply; an empty list builds without any, which is how
# the benchmarks measure what each costs.
set(BRIKKESJEKK_HARDEN "fortify;stackprotector;stackclash;pie;relro;bindnow"
    CACHE STRING "Hardening features of the release build (empty: none)")

if(CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$" AND NOT BRIKKESJEKK_SANITIZE
   AND NOT BRIKKESJEKK_FUZZ AND NOT WIN32)
  if("fortify" IN_LIST BRIKKESJEKK_HARDEN)
    # Replaces any level the compiler sets by itself, so that the level is the one named here.
    add_compile_options(-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2 -Wformat -Werror=format-security)
  endif()
  if("stackprotector" IN_LIST BRIKKESJEKK_HARDEN)
    add_compile_options(-fstack-protector-strong)
  endif()
  if("stackclash" IN_LIST BRIKKESJEKK_HARDEN)
    # Probes appear only in functions with a frame of a page or more, and hardening-check finds
    # the protection by those; a program without such a frame shows it only in the compiler's
    # switches, which are kept in the binary for that (section .GCC.command.line).
    add_compile_options(-fstack-clash-protection -frecord-gcc-switches)
  endif()
  if("pie" IN_LIST BRIKKESJEKK_HARDEN)
    include(CheckPIESupported)
    check_pie_supported()
    set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  endif()
  if("relro" IN_LIST BRIKKESJEKK_HARDEN)
    add_link_options(LINKER:-z,relro)
  endif()
  if("bindnow" IN_LIST BRIKKESJEKK_HARDEN)
    add_link_options(LINKER:-z,now)
  endif()
endif()
