# The Debian package: cpack -G DEB in the build directory.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME umbrant)
set(CPACK_PACKAGE_VENDOR "Umbrant developers")
set(CPACK_PACKAGE_CONTACT "Umbrant developers <umbrant@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "calculator for sun-compass readings")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Umbrant computes the Sun's position and azimuth from the
place, the date, the local clock time and the hours to GMT, and from the
azimuth and a shadow angle reading the Y angle, shown with one decimal. It
is made for a series of readings at one place on one day, entered from the
keyboard.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)  # Depends from dpkg-shlibdeps, and:
# the face with the widths the window's layout was drawn for, and the time
# zone database umbrant-series reads zone names from.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2, tzdata")
# The Python module umbrant, built for one version of Debian's python3; it
# reads and gives DataFrames, so numpy and pandas come with it.
if(UMBRANT_PYTHON_BUILT)
    string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS
        ", python3 (>= ${UMBRANT_PYTHON_VERSION}~), python3 (<< ${UMBRANT_PYTHON_NEXT_VERSION})")
    set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "python3-numpy, python3-pandas")
endif()
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
