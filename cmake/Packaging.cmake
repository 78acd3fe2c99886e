# SPDX-License-Identifier: GPL-3.0-or-later
# Installation into the usual Linux places and a Debian package of it.
include(GNUInstallDirs)

set(BEXOREL_APP_ID io.github.bexorel.Bexorel)
set(BEXOREL_DATA_DIR ${CMAKE_INSTALL_DATADIR}/bexorel)

if(TARGET bexorel)
  install(TARGETS bexorel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
if(TARGET bexorel-cli)
  install(TARGETS bexorel-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

if(BEXOREL_BUILD_GUI)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/bexorel.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/bexorel.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/${BEXOREL_APP_ID}.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
endif()
# The guide is also compiled into the program; this copy is for reading outside it.
install(FILES ${PROJECT_SOURCE_DIR}/src/help/help/guide.html
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/bexorel)
install(FILES ${PROJECT_SOURCE_DIR}/data/BEXOREL.BXR DESTINATION ${BEXOREL_DATA_DIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME bexorel)
set(CPACK_PACKAGE_VENDOR "Bexorel")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "stake planner for independent events")
set(CPACK_PACKAGE_CONTACT "Bexorel developers <maintainers@bexorel.invalid>")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Bexorel developers <maintainers@bexorel.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Plans stakes on up to twelve independent events so that a fund grows to a\n\
target with a chosen confidence. It tries every way of combining the events\n\
into bets, judges each with a round model in 80-bit arithmetic and lists the\n\
best hundred with the amount to keep aside and the stake on each bet.\n\
Includes the window program bexorel and the headless runner bexorel-cli.")
# The library dependencies are read from the programs by dpkg-shlibdeps; the
# SVG icon engine is a plugin that Qt loads at run time, so it is named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(BEXOREL_BUILD_GUI)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6")
  # Metric-compatible faces for the windows' "Arial" and "MS Sans Serif".
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation2")
endif()
include(CPack)
