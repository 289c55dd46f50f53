# cpack -G DEB: a Debian package of the installed programs, data, desktop files and manuals.
set(CPACK_PACKAGE_NAME zelt)
set(CPACK_PACKAGE_VENDOR "The Zelt developers")
set(CPACK_PACKAGE_CONTACT "The Zelt developers <zelt@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
# Lines of at most 80 characters, as Debian's tools show them.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Zelt drives a two-channel programmable frequency generator attached to a\n"
    "serial port. Frequency programs are plain-text scripts of frequencies, dwell\n"
    "times, duty cycles, wave shapes, offsets, sweeps, repeated blocks and jumps.\n"
    "The window checks a program, plays it and shows both channels while it runs;\n"
    "zelt-run does the same from a terminal, and zelt-sim is a simulated generator\n"
    "for use without hardware.")
# The package installs where the build was configured to look for its data.
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${PROJECT_HOMEPAGE_URL})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)  # the runtime libraries, found by dpkg-shlibdeps

include(CPack)
