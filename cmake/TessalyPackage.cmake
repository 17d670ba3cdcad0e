# The Debian package of the client, made by `cpack -G DEB` in the build folder (scripts/package):
# tessaly_<version>_amd64.deb from the install rules. What a desktop needs beside the program (its icon in
# the hicolor theme, the AppStream metainfo) is installed by `cmake --install` too; what only the package
# carries is the component "deb", left out of a plain install: the system's installation file (a conffile
# that a deployment edits), the copyright file and the changelog. The package leaves out the development
# installation file beside the program (component "local_installation"): an installed client reads the
# system's file.
include(GNUInstallDirs)

set(TESSALY_PACKAGE_SERVICE "https://tessaly.example.invalid" CACHE STRING
    "The service address in the package's installation file, which a deployment replaces")
set(TESSALY_PACKAGE_MAINTAINER "Tessaly maintainers <maintainers@tessaly.example>")
set(TESSALY_APPSTREAM_ID com.norvane.Tessaly)
# The date of this version's release (metainfo, changelog); changed with the project's version.
set(TESSALY_RELEASE_DATE 2026-12-18)
set(TESSALY_RELEASE_DATE_RFC2822 "Fri, 18 Dec 2026 00:00:00 +0000")
set(_pkg ${CMAKE_BINARY_DIR}/package-files)

# The program's icon at the sizes desktops ask for (pictures made by scripts/make_images.py).
foreach(_size 16 22 24 32 48 64 128 256)
  install(FILES ${CMAKE_SOURCE_DIR}/res/package/icon-${_size}.png
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${_size}x${_size}/apps RENAME tessaly.png)
endforeach()
configure_file(${CMAKE_SOURCE_DIR}/packaging/metainfo.xml.in ${_pkg}/${TESSALY_APPSTREAM_ID}.metainfo.xml @ONLY)
install(FILES ${_pkg}/${TESSALY_APPSTREAM_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)

# The installation file of a deployment: the repository's with the service's address a deployment
# replaces, and a head that says so.
file(READ ${CMAKE_SOURCE_DIR}/installation.ini _installation)
string(REGEX REPLACE "^(;[^\n]*\n)+" "" _installation "${_installation}")
string(REPLACE "https://127.0.0.1:8443" "${TESSALY_PACKAGE_SERVICE}" _installation "${_installation}")
file(WRITE ${_pkg}/installation.ini
"; Settings of this installation of the Tessaly client, read by every user's client (a file that
; TESSALY_INSTALLATION names comes first). A deployment replaces the service's addresses below
; (${TESSALY_PACKAGE_SERVICE} stands for them) and the keys its service operator issues; the package
; manager keeps this file's changes when the client is upgraded.
${_installation}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/installation.ini
  ${CMAKE_SOURCE_DIR}/packaging/metainfo.xml.in ${CMAKE_SOURCE_DIR}/packaging/changelog.in
  ${CMAKE_SOURCE_DIR}/packaging/conffiles.in)
get_filename_component(_system_dir ${TESSALY_SYSTEM_INSTALLATION} DIRECTORY)
get_filename_component(_system_name ${TESSALY_SYSTEM_INSTALLATION} NAME)
install(FILES ${_pkg}/installation.ini DESTINATION ${_system_dir} RENAME ${_system_name}
        PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ COMPONENT deb EXCLUDE_FROM_ALL)

# Debian's documentation files: the copyright and the changelog, compressed as Debian wants them.
configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog.in ${_pkg}/changelog @ONLY)
execute_process(COMMAND gzip -9 -n -c ${_pkg}/changelog OUTPUT_FILE ${_pkg}/changelog.gz RESULT_VARIABLE _gzip)
if(NOT _gzip EQUAL 0)
  message(FATAL_ERROR "gzip of the package's changelog failed")
endif()
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright ${_pkg}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/tessaly COMPONENT deb EXCLUDE_FROM_ALL)
# Lintian's findings that stay, each with its reason.
install(FILES ${CMAKE_SOURCE_DIR}/packaging/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides
        RENAME tessaly COMPONENT deb EXCLUDE_FROM_ALL)
configure_file(${CMAKE_SOURCE_DIR}/packaging/conffiles.in ${_pkg}/conffiles @ONLY)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tessaly)
set(CPACK_PACKAGE_VENDOR Norvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${TESSALY_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# One package of the program's components; the development installation file stays out.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL Unspecified deb)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_NAME tessaly)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TESSALY_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "desktop client for Tessaly video meetings
Tessaly is the desktop client of a cloud video-conferencing service: log in,
start and join meetings, book meetings and seminars, browse the agenda, the
history and the recordings, use the address book and groups, and manage the
settings and the account. It handles qvm:// call-up links.")
# The libraries' dependencies, read from the program's files by dpkg-shlibdeps; the program's own
# libraries lie beside it.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS usr/lib/tessaly)
# Loaded by name at run time, so no file of the package names it: Qt's SQLite driver (the local database).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt5sql5-sqlite")
# Started by name: the update's installer (pkexec), the desktop's opener and settings (xdg-utils).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "pkexec, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_SOURCE_DIR}/packaging/postinst ${CMAKE_SOURCE_DIR}/packaging/postrm
    ${_pkg}/conffiles)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
