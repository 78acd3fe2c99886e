# SPDX-License-Identifier: GPL-3.0-or-later
# The hardening of Debian's builds (dpkg-buildflags with hardening=+all):
# checked buffer functions, stack protector, read-only relocations bound at
# start-up and position-independent programs. None of them touches floating
# point; the figures stay bit for bit those of an unhardened build.
#
# On in the optimised build types, which are the release, test and package
# builds (the buffer checks need optimisation); off in Debug and in the
# sanitizer builds, which check the code in their own way.
option(BEXOREL_HARDENING "Build with the hardening flags of Debian's builds" ON)

if(BEXOREL_HARDENING AND NOT BEXOREL_SANITIZE
   AND CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
  include(CheckPIESupported)
  check_pie_supported(LANGUAGES CXX)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  # A level set elsewhere (a distribution's compiler or flags) is replaced, not doubled.
  add_compile_options(-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2 -fstack-protector-strong
    -Wformat -Werror=format-security)
  add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()
