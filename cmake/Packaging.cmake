# The Debian package of an installed tree (scripts/package builds it): what cmake --install
# puts under /usr, with its dependencies read from the libraries the programs really link.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kelpo)
set(CPACK_PACKAGE_VENDOR "The Kelpo team")
set(CPACK_PACKAGE_CONTACT "The Kelpo team <kelpo@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
# Debian wants the lines of the long description no longer than 80 columns.
set(CPACK_PACKAGE_DESCRIPTION
  "Kelpo loads a PlayStation program (a PS-X EXE), a RAM dump, a MIPS ELF file
or raw bytes, and opens any number of MIPS R3000 disassembly windows and hex
editor windows over it. Edits can be kept as a patched file, an IPS patch or
cheat codes. kelpo-list writes the same assembly listing for scripts.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${PROJECT_HOMEPAGE_URL}")
# dpkg-shlibdeps names the packages of the Qt and C++ libraries the programs load (the X11
# platform plugin comes with libqt6gui6). The MIME, desktop and icon caches are refreshed by
# the triggers of the packages that own them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

include(CPack)
