# The desktop program: its desktop entry and icon beside the program and the
# data files that the main rules install, and a Debian package of it all.
#
#   cmake --install B --prefix P   P/bin/ondulor, P/share/ondulor/*,
#                                  P/share/applications/ondulor.desktop,
#                                  P/share/icons/hicolor/*/apps/ondulor.png
#   cd B && cpack -G DEB           ondulor_<version>_<arch>.deb, installed under /usr
#
# The installed program finds its data in ../share/ondulor from its own
# directory, so it runs from any working directory.

install(FILES ${CMAKE_SOURCE_DIR}/packaging/ondulor.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# Drawn at build time by tools/make_icon.
install(DIRECTORY ${CMAKE_BINARY_DIR}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

set(CPACK_PACKAGE_NAME ondulor)
set(CPACK_PACKAGE_VENDOR "Ondulor developers")
set(CPACK_PACKAGE_CONTACT "Ondulor developers <ondulor@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "teaching program that shows how an electron moves")
set(CPACK_PACKAGE_DESCRIPTION
  "Ondulor integrates the time-dependent Schroedinger equation for an electron's
wave packet on a one-dimensional grid and animates its probability density on
a 640 x 350, 16-colour screen: free movement, diffraction by two slits,
harmonic and anharmonic oscillators, a rectangular barrier, a constant force,
the decay of a bound state, resonance tunnelling and a potential step, each
with its parameters set in a dialog and a classical particle for comparison.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
# Depends is computed by dpkg-shlibdeps from what the program and its window
# module link, so a library added to the link is never missing from it
# (tests/programs/debian_package_test.sh checks it against ldd).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_GENERATOR DEB)
include(CPack)
