# Desktop integration of the installed panel: calyxon-diag beside the other programs, the
# desktop entry and the software centre's entry, the session bus's activation file, the
# login entry that sets up the units, the manual pages, the copyright and changelog.
# The program, its icons, help.zip, the interface description and the udev rule are
# installed by their own folders.
include(GNUInstallDirs)

set(CALYXON_PACKAGE_NAME calyxon-control-panel)
set(CALYXON_PACKAGE_MAINTAINER "Veltrane Calyxon developers <calyxon@veltrane.com>" CACHE STRING
    "Maintainer field of the Debian package and its changelog: \"Name <address>\"")
if(NOT CALYXON_PACKAGE_MAINTAINER MATCHES "^[^<>]+ <[^<>@ ]+@[^<>@ ]+\\.[^<>@ ]+>$")
  message(FATAL_ERROR "CALYXON_PACKAGE_MAINTAINER must read \"Name <address>\": "
                      "${CALYXON_PACKAGE_MAINTAINER}")
endif()

# The project's web page, named by the software centre's entry and the package.
set(CALYXON_PROJECT_URL "https://www.veltrane.com/calyxon" CACHE STRING
    "Web page of the project (software centre entry, package homepage)")

if(TARGET calyxon-diag)
  install(TARGETS calyxon-diag RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

set(calyxon_desktop ${PROJECT_SOURCE_DIR}/res/desktop)

# The desktop entry and the software centre's entry share the bus name as their id.
install(FILES ${calyxon_desktop}/com.veltrane.Calyxon.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(${calyxon_desktop}/com.veltrane.Calyxon.metainfo.xml.in
               ${PROJECT_BINARY_DIR}/com.veltrane.Calyxon.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/com.veltrane.Calyxon.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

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
# (the Debian package); a user's installation into ~/.local puts it where the desktop reads
# that user's login entries, $XDG_CONFIG_HOME/autostart (~/.config/autostart); any other
# prefix keeps the entry inside itself. Decided when the installation runs, as the prefix
# is only known then.
install(CODE "
  string(REGEX REPLACE \"(.)/+$\" \"\\\\1\" calyxon_prefix \"\${CMAKE_INSTALL_PREFIX}\")
  set(calyxon_config_home \"\$ENV{XDG_CONFIG_HOME}\")
  if(NOT calyxon_config_home MATCHES \"^/\")
    set(calyxon_config_home \"\$ENV{HOME}/.config\")
  endif()
  if(calyxon_prefix STREQUAL \"/usr\")
    set(calyxon_autostart /etc/xdg/autostart)
  elseif(NOT \"\$ENV{HOME}\" STREQUAL \"\" AND calyxon_prefix STREQUAL \"\$ENV{HOME}/.local\")
    set(calyxon_autostart \"\${calyxon_config_home}/autostart\")
  else()
    set(calyxon_autostart \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_SYSCONFDIR}/xdg/autostart\")
  endif()
  file(INSTALL DESTINATION \"\${calyxon_autostart}\" TYPE FILE
       FILES \"${calyxon_desktop}/calyxon-panel-init.desktop\")")

# The manual pages and the changelog compressed as distributions ship them: gzip -9n keeps
# neither a file name nor a time, so the same text gives the same bytes.
set(calyxon_gzipped)
configure_file(${PROJECT_SOURCE_DIR}/res/debian/changelog.in ${PROJECT_BINARY_DIR}/doc/changelog
               @ONLY)
foreach(page calyxon-panel calyxon-ctl calyxon-diag)
  list(APPEND calyxon_gzip_pairs ${PROJECT_SOURCE_DIR}/res/man/${page}.1
       ${PROJECT_BINARY_DIR}/man/man1/${page}.1.gz)
endforeach()
list(APPEND calyxon_gzip_pairs ${PROJECT_BINARY_DIR}/doc/changelog
     ${PROJECT_BINARY_DIR}/doc/changelog.gz)
while(calyxon_gzip_pairs)
  list(POP_FRONT calyxon_gzip_pairs plain gzipped)
  get_filename_component(folder ${gzipped} DIRECTORY)
  add_custom_command(OUTPUT ${gzipped}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND sh -c "gzip -9n -c \"$1\" > \"$2\"" sh ${plain} ${gzipped}
    DEPENDS ${plain} VERBATIM)
  list(APPEND calyxon_gzipped ${gzipped})
endwhile()
add_custom_target(calyxon_gzipped ALL DEPENDS ${calyxon_gzipped})
install(DIRECTORY ${PROJECT_BINARY_DIR}/man/man1 DESTINATION ${CMAKE_INSTALL_MANDIR})
install(FILES ${PROJECT_SOURCE_DIR}/res/debian/copyright ${PROJECT_BINARY_DIR}/doc/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${CALYXON_PACKAGE_NAME})
