# Desktop integration of the installed panel: calyxon-diag beside the other programs, the
# session bus's activation file, the login entry that sets up the units, the manual pages.
# The program, its desktop entry and icons, help.zip, the interface description and the
# udev rule are installed by their own folders.
include(GNUInstallDirs)

if(TARGET calyxon-diag)
  install(TARGETS calyxon-diag RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

set(calyxon_desktop ${PROJECT_SOURCE_DIR}/res/desktop)

# The activation file names the panel by its installed path, which is only known when the
# installation runs (cmake --install --prefix, or a package's staging folder).
# Each installation makes its own copy, so that two at once (a package and a prefix) do
# not share one.
install(CODE "
  set(CALYXON_PANEL_PATH \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/calyxon-panel\")
  string(MD5 calyxon_key \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
  set(calyxon_service \"${PROJECT_BINARY_DIR}/install/\${calyxon_key}/com.veltrane.Calyxon.service\")
  configure_file(\"${calyxon_desktop}/com.veltrane.Calyxon.service.in\" \"\${calyxon_service}\" @ONLY)
  file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/dbus-1/services\"
       TYPE FILE FILES \"\${calyxon_service}\")")

# Login entries live in the system's configuration folder, /etc for a /usr installation
# (the Debian package); any other prefix keeps the entry inside itself. Decided when the
# installation runs, as the prefix is only known then.
install(CODE "
  if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr\")
    set(calyxon_autostart /etc/xdg/autostart)
  else()
    set(calyxon_autostart \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_SYSCONFDIR}/xdg/autostart\")
  endif()
  file(INSTALL DESTINATION \"\${calyxon_autostart}\" TYPE FILE
       FILES \"${calyxon_desktop}/calyxon-panel-init.desktop\")")

install(FILES ${PROJECT_SOURCE_DIR}/res/man/calyxon-panel.1 ${PROJECT_SOURCE_DIR}/res/man/calyxon-ctl.1
              ${PROJECT_SOURCE_DIR}/res/man/calyxon-diag.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
