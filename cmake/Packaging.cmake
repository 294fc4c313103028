# The Debian package: cpack -G DEB in a build configured with -DCMAKE_INSTALL_PREFIX=/usr;
# scripts/package.sh makes the distribution's build of it (hardening flags, reproducible).
# The package is staged with DESTDIR, so the login entry's /etc path lands in it too.
set(CPACK_PACKAGE_NAME ${CALYXON_PACKAGE_NAME})
set(CPACK_PACKAGE_VENDOR "Veltrane")
set(CPACK_PACKAGE_CONTACT "${CALYXON_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "control panel of the Calyxon FireWire audio interface")
set(CPACK_PACKAGE_HOMEPAGE_URL "${CALYXON_PROJECT_URL}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_SET_DESTDIR ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_PREFIX /usr)
# The programs without their debug information (a build folder keeps it).
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The audio servers' libraries are loaded at run time (a real unit's buffer): neither is a
# dependency, so a PipeWire system is not given JACK, nor the other way round.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "libpipewire-0.3-0 | libjack-jackd2-0")

# The first line of the field is the summary above; this is the text below it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Shows and changes every setting a Calyxon unit keeps, with live level
meters: the sample rate and the clock source, the eight analogue inputs with
their microphone preamplifiers, the outputs and the master volume, six monitor
mixes of twelve sources, and the digital, ADAT and wordclock ports.
.
It saves and loads complete unit settings as XML configuration files, keeps
several units on one clock and opens its HTML manual. Scripts drive it over
D-Bus with calyxon-ctl; calyxon-diag tests a unit from the command line.")

# Maintainer scripts and control files: the login entry under /etc is a configuration
# file the administrator may change; postinst makes udev read the package's rule.
set(calyxon_control ${PROJECT_BINARY_DIR}/debian-control)
file(MAKE_DIRECTORY ${calyxon_control})
file(WRITE ${calyxon_control}/conffiles "/etc/xdg/autostart/calyxon-panel-init.desktop\n")
file(COPY ${PROJECT_SOURCE_DIR}/res/debian/postinst DESTINATION ${calyxon_control}
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                      WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${calyxon_control}/conffiles ${calyxon_control}/postinst)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
