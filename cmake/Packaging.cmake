# Installation and the Debian package. A package build configures with
# -DCMAKE_BUILD_TYPE=Release and Debian's hardening flags
# (scripts/check-package.sh does all of it); cpack then writes
# quorvane_<version>_<arch>.deb with stripped binaries, installing under /usr.

set(res ${PROJECT_SOURCE_DIR}/src/resources)
set(QUORVANE_APPSTREAM_ID "example.quorvane.quorvane")

install(TARGETS quorvane quorvane-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

if(UNIX AND NOT APPLE)
  install(FILES ${res}/quorvane.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  foreach(size 16 32 48 64 128 256)
    install(FILES ${res}/icons/quorvane-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME quorvane.png)
  endforeach()
  install(FILES ${res}/icons/quorvane.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

  configure_file(${res}/quorvane.metainfo.xml.in
                 ${PROJECT_BINARY_DIR}/${QUORVANE_APPSTREAM_ID}.metainfo.xml @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/${QUORVANE_APPSTREAM_ID}.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

  # Debian wants the manual page and the changelog compressed, without a time
  # stamp in the gzip header so that builds are reproducible.
  find_program(GZIP_EXECUTABLE gzip REQUIRED)
  set(gz_files)
  file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/zh_CN)
  foreach(pair "quorvane.1|${res}/quorvane.1" "quorvane-cli.1|${res}/quorvane-cli.1"
               "zh_CN/quorvane.1|${res}/man/zh_CN/man1/quorvane.1"
               "zh_CN/quorvane-cli.1|${res}/man/zh_CN/man1/quorvane-cli.1"
               "changelog|${res}/debian/changelog")
    string(REPLACE "|" ";" pair "${pair}")
    list(GET pair 0 name)
    list(GET pair 1 source)
    add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/${name}.gz
                       COMMAND ${GZIP_EXECUTABLE} -9n -c ${source} > ${PROJECT_BINARY_DIR}/${name}.gz
                       DEPENDS ${source} VERBATIM)
    list(APPEND gz_files ${PROJECT_BINARY_DIR}/${name}.gz)
  endforeach()
  add_custom_target(quorvane_docs ALL DEPENDS ${gz_files})
  # English manual pages are the default ones; the Chinese ones go where man
  # looks under a Chinese locale.
  install(FILES ${PROJECT_BINARY_DIR}/quorvane.1.gz ${PROJECT_BINARY_DIR}/quorvane-cli.1.gz
          DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${PROJECT_BINARY_DIR}/zh_CN/quorvane.1.gz ${PROJECT_BINARY_DIR}/zh_CN/quorvane-cli.1.gz
          DESTINATION ${CMAKE_INSTALL_MANDIR}/zh_CN/man1)
  install(FILES ${res}/quorvane-cli.bash-completion
          DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME quorvane-cli)
  # watch as a service of the user's session; under /usr/lib, whatever the
  # architecture's library folder, as systemd looks for user units there.
  install(FILES ${res}/quorvane-watch.service DESTINATION lib/systemd/user)
  install(FILES ${PROJECT_BINARY_DIR}/changelog.gz ${res}/debian/copyright
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quorvane)
endif()

set(CPACK_PACKAGE_NAME "quorvane")
set(CPACK_PACKAGE_VENDOR "Tessmar")
set(CPACK_PACKAGE_CONTACT "Tessmar <packages@quorvane.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop client for the servers of a hosting provider")
# Debian shows the description as written: lines of at most 80 characters.
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Quorvane lists all servers of a provider account in one window, grouped by\n"
  "kind (dedicated servers, cloud servers and VPS), with their status and the\n"
  "details of the selected server. It boots, reboots and shuts down servers,\n"
  "resets or shows root passwords and reinstalls the operating system through\n"
  "a dialog with safeguards.\n"
  "\n"
  "quorvane-cli does the same from a shell, for scripts and cron: list the\n"
  "servers as a table, CSV or JSON, and send commands to many servers at once.\n"
  "\n"
  "The settings live in ~/.config/quorvane; the account password may be kept\n"
  "in the system keyring. The interface is in English and Chinese, as the\n"
  "locale says or the settings page chooses.")
set(CPACK_GENERATOR "DEB;TGZ")
set(CPACK_STRIP_FILES ON)
# A Debian package installs under /usr whatever prefix the build was configured
# with (the default, /usr/local, belongs to the local administrator); the
# archive keeps the build's own layout.
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/CPackPerGenerator.cmake)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Tessmar <packages@quorvane.example>")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libcurl and OpenSSL are loaded at the first request rather than linked, so
# the library scan cannot see them; Qt's own words (standard buttons, edit
# menus) of the Chinese interface come from Qt's translations.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcurl4 (>= 7.88), libssl3 (>= 3.0.0), qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_SECTION "net")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${QUORVANE_MAKER_URL}")
# The Chinese interface and the providers' Chinese names: without a font that
# has the glyphs they show as boxes.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk")
# Where the password goes when the user keeps it in the keyring.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "gnome-keyring")
include(CPack)
