# "cpack -G DEB" in a build folder: one Debian package of everything the build
# installs (squarewise and squarewise-cli, the desktop file, the icons, the
# AppStream metainfo, the manual page and the bash completion), its
# dependencies read from the programs by dpkg-shlibdeps.
# scripts/package-test.sh builds it, installs it, runs it and removes it.

set(CPACK_PACKAGE_NAME squarewise)
set(CPACK_PACKAGE_VENDOR "The Squarewise developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "QR Code symbol encoder, desktop program and command line")
set(CPACK_PACKAGE_DESCRIPTION
    "Squarewise turns a text into a QR Code symbol (model 2, versions 1 to 40,
error correction levels L, M, Q and H) with an encoder of its own. The
desktop program, squarewise, shows the symbol, copies it to the clipboard,
exports it as a BMP, PNG or SVG file and prints it at a chosen density and
position. The command line, squarewise-cli, writes the same symbols as
images, SVG, text or a terminal drawing, one at a time or a list in one run.")
set(CPACK_PACKAGE_CONTACT ${SQUAREWISE_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_INSTALL_DIRECTORY squarewise)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${SQUAREWISE_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The version's fourth component is the build number: Debian reads
# 1.0.0.0 as it stands, and the revision is that of this packaging.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
# Control files with the modes Debian expects (0644, scripts 0755).
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_GENERATOR DEB)
include(CPack)
