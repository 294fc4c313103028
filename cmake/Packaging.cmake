# The Debian package: cpack -G DEB in a build configured with -DCMAKE_INSTALL_PREFIX=/usr.
# The package is staged with DESTDIR, so the login entry's /etc path lands in it too.
set(CPACK_PACKAGE_NAME calyxon-control-panel)
set(CPACK_PACKAGE_VENDOR "Veltrane")
set(CPACK_PACKAGE_CONTACT "Calyxon Control Panel developers <calyxon@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Control panel of the Calyxon FireWire audio interface")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_SET_DESTDIR ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The audio servers' libraries are loaded at run time (a real unit's buffer): neither is a
# dependency, so a PipeWire system is not given JACK, nor the other way round.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "libpipewire-0.3-0 | libjack-jackd2-0")

set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Control panel of the Calyxon FireWire audio interface\n Every setting the unit keeps, live level meters, configuration files, clock\n synchronisation of several units and automation over D-Bus (calyxon-ctl).")
include(CPack)
