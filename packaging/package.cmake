# The Debian package "tolkwerk", made by CPack from the install rules:
#   cmake --build build && (cd build && cpack -G DEB)      (or: make package)
# The programs' drawer goes to /usr/lib/tolkwerk with the two commands
# linked into /usr/bin, the desktop entry, the icons, the manual pages and
# the MIME package file under /usr/share, and the copyright file and the
# changelog under /usr/share/doc/tolkwerk. The dependencies come from the
# shared libraries the programs link (dpkg-shlibdeps), plus the window
# system's plugins, which Qt loads at run time and which therefore appear
# in no program's library list. The desktop's databases (file types,
# entries, icons) are brought up to date by the triggers of the Debian
# packages that own them, so the package needs no scripts of its own.

# Debian wants the changelog compressed, without a time stamp, at the
# highest level.
set(TW_DOC_DIR ${CMAKE_BINARY_DIR}/doc)
file(MAKE_DIRECTORY ${TW_DOC_DIR})
add_custom_command(OUTPUT ${TW_DOC_DIR}/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/packaging/changelog ${TW_DOC_DIR}/changelog
  COMMAND gzip -9 -n -f changelog
  WORKING_DIRECTORY ${TW_DOC_DIR}
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog
  VERBATIM)
add_custom_target(tolkwerk_doc ALL DEPENDS ${TW_DOC_DIR}/changelog.gz)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright ${TW_DOC_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/tolkwerk)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tolkwerk)
set(CPACK_PACKAGE_VERSION ${TOLKWERK_VERSION})
set(CPACK_PACKAGE_VENDOR "The Tolkwerk developers")
set(TOLKWERK_MAINTAINER "Tolkwerk developers <tolkwerk@example.org>"
  CACHE STRING "The Maintainer field of the Debian package")
set(CPACK_PACKAGE_CONTACT "${TOLKWERK_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TOLKWERK_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor for the message catalogs of the AmigaOS locale system")
# The extended description under that synopsis; CPack indents its lines.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Tolkwerk reads a program's catalog description (.cd), a translation (.ct)
and a compiled binary catalog (.catalog, IFF CTLG) into one project, lists
every entry, lets a translator edit, add and delete entries and walk the
untranslated ones, checks translations against their length limits and
placeholders, and writes all three kinds back, byte for byte as the locale
system and other catalog tools expect.
.
The package holds the editor (tolkwerk) and the command-line tool
tolkwerk-cli, which shows, converts and checks the same files without a
window, for build scripts.")
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(TOLKWERK_GUI)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
endif()

# The install scripts need the real prefix (the desktop entry names
# /usr/bin/tolkwerk), so the package is staged through DESTDIR.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# Directories as Debian has them, whatever the umask of the one who builds.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
