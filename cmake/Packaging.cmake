# `cpack -G DEB` in the build folder: a Debian package of what `cmake
# --install` puts in place, its dependencies read from the libraries the
# program links, plus what it loads at run time without linking it.
set(CPACK_PACKAGE_NAME velarion)
set(CPACK_PACKAGE_VENDOR "The Velarion developers")
set(CPACK_PACKAGE_CONTACT "The Velarion developers <support@velarion.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "video player for side-by-side, frame-accurate comparison")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Velarion shows two videos side by side in one window, or four in two\n"
  "rows, and drives them together: play, pause, stop, one frame back or\n"
  "forward, jump and seek act on all windows at once or on one chosen\n"
  "window. Each window has its own playlist, zoom, start delay in frames\n"
  "and frame counter, and a sync indicator tells whether the windows show\n"
  "the same frame. Velarion plays what FFmpeg plays, through libmpv; its\n"
  "user interface is in Japanese.")
set(CPACK_PACKAGE_HOMEPAGE_URL "${VELARION_HOMEPAGE_URL}")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The Japanese captions' font, Qt's Japanese texts and Qt's X11 platform are
# loaded at run time, not linked; velarionctl is a Python 3 script.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "fonts-ipafont-gothic, qt6-translations-l10n, qt6-qpa-plugins, python3")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
