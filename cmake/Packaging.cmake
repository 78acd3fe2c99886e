# SPDX-License-Identifier: GPL-3.0-or-later
# Installation into the usual Linux places and two Debian packages of it:
# bexorel-cli, the headless runner with no Qt, and bexorel, the window
# program, which depends on it for the demo input file.
include(GNUInstallDirs)

set(BEXOREL_APP_ID io.github.bexorel.Bexorel)
set(BEXOREL_DATA_DIR ${CMAKE_INSTALL_DATADIR}/bexorel)
set(BEXOREL_MAN1_DIR ${CMAKE_INSTALL_MANDIR}/man1)
set(BEXOREL_PACKAGING ${PROJECT_SOURCE_DIR}/packaging)
set(BEXOREL_GENERATED ${CMAKE_BINARY_DIR}/packaging)

# Manual pages and the Debian changelog are installed compressed, as Debian
# wants them; -n leaves the name and time out, so the package is reproducible.
find_program(BEXOREL_GZIP gzip REQUIRED)
function(bexorel_gzip source out)
  get_filename_component(name ${source} NAME)
  set(copy ${BEXOREL_GENERATED}/${name})
  add_custom_command(OUTPUT ${copy}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${copy}
    COMMAND ${BEXOREL_GZIP} -9 -n -f ${copy}
    DEPENDS ${source} VERBATIM)
  set(${out} ${copy}.gz PARENT_SCOPE)
endfunction()

set(packaging_outputs)
foreach(page bexorel bexorel-cli)
  configure_file(${BEXOREL_PACKAGING}/man/${page}.1.in ${BEXOREL_GENERATED}/man/${page}.1 @ONLY)
  bexorel_gzip(${BEXOREL_GENERATED}/man/${page}.1 man_${page})
  list(APPEND packaging_outputs ${man_${page}})
endforeach()
bexorel_gzip(${BEXOREL_PACKAGING}/debian/changelog changelog)
list(APPEND packaging_outputs ${changelog})
add_custom_target(bexorel_packaging_files ALL DEPENDS ${packaging_outputs})

# Each package's doc folder holds the licence terms and the changelog.
function(bexorel_install_docs component package)
  install(FILES ${BEXOREL_PACKAGING}/debian/copyright ${changelog}
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package} COMPONENT ${component})
endfunction()

# A program, stripped when the install strips (cpack, cmake --install --strip),
# also loses the compiler's .comment and .note sections, as Debian's dh_strip
# does it: no one needs them at run time.
function(bexorel_install_program target component)
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT ${component})
  if(CMAKE_STRIP)
    install(CODE "if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${target}\"
        COMMAND_ERROR_IS_FATAL ANY)
    endif()" COMPONENT ${component})
  endif()
endfunction()

# bexorel-cli: the runner, the demo input file, the runner's manual page.
bexorel_install_program(bexorel-cli cli)
install(FILES ${PROJECT_SOURCE_DIR}/data/BEXOREL.BXR ${PROJECT_SOURCE_DIR}/docs/example-ledger.bxl
        DESTINATION ${BEXOREL_DATA_DIR} COMPONENT cli)
install(FILES ${man_bexorel-cli} DESTINATION ${BEXOREL_MAN1_DIR} COMPONENT cli)
bexorel_install_docs(cli bexorel-cli)

# bexorel: the window, its desktop entry, file type, icons, metainfo, guide
# and manual page.
if(BEXOREL_BUILD_GUI)
  bexorel_install_program(bexorel gui)
  install(FILES ${man_bexorel} DESTINATION ${BEXOREL_MAN1_DIR} COMPONENT gui)
  install(FILES ${BEXOREL_PACKAGING}/${BEXOREL_APP_ID}.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT gui)
  install(FILES ${BEXOREL_PACKAGING}/${BEXOREL_APP_ID}.mime.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
          RENAME ${BEXOREL_APP_ID}.xml COMPONENT gui)
  install(FILES ${BEXOREL_PACKAGING}/bexorel.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT gui)
  foreach(size 48 128)
    install(FILES ${BEXOREL_PACKAGING}/icons/bexorel-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME bexorel.png COMPONENT gui)
  endforeach()
  install(FILES ${BEXOREL_PACKAGING}/${BEXOREL_APP_ID}.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT gui)
  # The guide is also compiled into the program; this copy is for reading outside it.
  install(FILES ${PROJECT_SOURCE_DIR}/src/help/help/guide.html ${PROJECT_SOURCE_DIR}/docs/ledger-window.png
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/bexorel COMPONENT gui)
  install(FILES ${BEXOREL_PACKAGING}/debian/bexorel.doc-base
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc-base RENAME bexorel-guide COMPONENT gui)
  bexorel_install_docs(gui bexorel)
endif()

set(BEXOREL_MAINTAINER "Bexorel developers <maintainers@bexorel.invalid>")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME bexorel)
set(CPACK_PACKAGE_VENDOR "Bexorel")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${BEXOREL_MAINTAINER})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
if(BEXOREL_BUILD_GUI)
  set(CPACK_COMPONENTS_ALL cli gui)
else()
  set(CPACK_COMPONENTS_ALL cli)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${BEXOREL_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The library dependencies are read from the programs by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

set(BEXOREL_DESCRIPTION
  "Plans stakes on up to twelve independent events so that a fund grows to a\n\
target with a chosen confidence. It tries every way of combining the events\n\
into bets, judges each with a round model in 80-bit arithmetic and lists the\n\
best hundred with the amount to keep aside and the stake on each bet.")

set(CPACK_DEBIAN_CLI_PACKAGE_NAME bexorel-cli)
set(CPACK_DEBIAN_CLI_DESCRIPTION "stake planner for independent events - headless runner\n\
${BEXOREL_DESCRIPTION}\n\
.\n\
This package holds bexorel-cli, which computes without a window, and without\n\
Qt, what the window program shows after Start on an input file, for scripts\n\
and servers, and the demo input file.")

set(CPACK_DEBIAN_GUI_PACKAGE_NAME bexorel)
set(CPACK_DEBIAN_GUI_DESCRIPTION "stake planner for independent events - window program\n\
${BEXOREL_DESCRIPTION}\n\
.\n\
This package holds the window program bexorel with its guide, a graph of the\n\
probability of reaching the target and printed reports. It opens .bxr input\n\
files from the desktop.")
# The SVG icon engine is a plugin that Qt loads at run time, so it is named
# here; the demo input file comes with the runner's package.
set(CPACK_DEBIAN_GUI_PACKAGE_DEPENDS "libqt6svg6, bexorel-cli (= ${PROJECT_VERSION})")
# Metric-compatible faces for the windows' "Arial" and "MS Sans Serif".
set(CPACK_DEBIAN_GUI_PACKAGE_RECOMMENDS "fonts-liberation2")
include(CPack)
