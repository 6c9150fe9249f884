# The Debian package: `cpack -G DEB` in a Release build tree configured with
# -DCMAKE_INSTALL_PREFIX=/usr. Its dependencies are computed by
# dpkg-shlibdeps; it has no maintainer scripts, since Debian's triggers
# refresh the desktop, MIME and icon caches for the files it installs.

set(TEMBRA_PACKAGE_RELEASE 1)
set(TEMBRA_PACKAGE_MAINTAINER "Tembra developers <tembra@example.org>")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tembra)
set(CPACK_PACKAGE_VENDOR "Tembra developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "lighting-control network design, configuration and monitoring")
set(CPACK_PACKAGE_DESCRIPTION "A desktop program for Ethernet lighting-control networks: it finds desks,
nodes, switches and RDM fixtures, programs their configuration, watches
DMX512 universes carried over Art-Net, sACN, Orbalis and RVT-Net, sets
levels live and keeps everything in one XML show file.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# Directories the install makes keep the usual modes whatever the umask.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# The whole install and the package's own documents (desktop/CMakeLists.txt).
set(CPACK_INSTALL_CMAKE_PROJECTS
  "${PROJECT_BINARY_DIR};${PROJECT_NAME};ALL;/"
  "${PROJECT_BINARY_DIR};${PROJECT_NAME};debian;/")

set(CPACK_DEBIAN_PACKAGE_NAME tembra)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${TEMBRA_PACKAGE_RELEASE})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${TEMBRA_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
