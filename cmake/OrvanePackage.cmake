# The CMake package (OrvaneConfig.cmake, OrvaneConfigVersion.cmake, OrvaneTargets.cmake) and
# the pkg-config files of the installed libraries.
include(CMakePackageConfigHelpers)

set(ORVANE_CMAKE_DIR "${CMAKE_INSTALL_LIBDIR}/cmake/Orvane" CACHE STRING
    "Where the Orvane CMake package is installed, relative to the prefix")
if(TARGET orvane_qt)
  set(ORVANE_PACKAGE_HAS_QT ON)
else()
  set(ORVANE_PACKAGE_HAS_QT OFF)
endif()

install(EXPORT OrvaneTargets NAMESPACE Orvane:: DESTINATION "${ORVANE_CMAKE_DIR}")
configure_package_config_file("${CMAKE_CURRENT_LIST_DIR}/OrvaneConfig.cmake.in"
  "${CMAKE_BINARY_DIR}/package/OrvaneConfig.cmake"
  INSTALL_DESTINATION "${ORVANE_CMAKE_DIR}")
write_basic_package_version_file("${CMAKE_BINARY_DIR}/package/OrvaneConfigVersion.cmake"
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES "${CMAKE_BINARY_DIR}/package/OrvaneConfig.cmake"
              "${CMAKE_BINARY_DIR}/package/OrvaneConfigVersion.cmake"
        DESTINATION "${ORVANE_CMAKE_DIR}")

# The .pc files name their prefix relative to their own folder, so the installed tree works
# from any prefix (cmake --install --prefix, DESTDIR staging, a moved folder).
set(_pc_dir "${CMAKE_INSTALL_LIBDIR}/pkgconfig")
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
  set(ORVANE_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
else()
  file(RELATIVE_PATH _up "/root/${_pc_dir}" "/root")
  string(REGEX REPLACE "/$" "" _up "${_up}")
  set(ORVANE_PC_PREFIX "\${pcfiledir}/${_up}")
endif()
set(ORVANE_PC_CORE_PRIVATE_LIBS "")
if(CMAKE_DL_LIBS)
  set(ORVANE_PC_CORE_PRIVATE_LIBS "-l${CMAKE_DL_LIBS}")
endif()
configure_file("${CMAKE_CURRENT_LIST_DIR}/orvane-core.pc.in" "${CMAKE_BINARY_DIR}/package/orvane-core.pc" @ONLY)
install(FILES "${CMAKE_BINARY_DIR}/package/orvane-core.pc" DESTINATION "${_pc_dir}")
if(ORVANE_PACKAGE_HAS_QT)
  configure_file("${CMAKE_CURRENT_LIST_DIR}/orvane-qt.pc.in" "${CMAKE_BINARY_DIR}/package/orvane-qt.pc" @ONLY)
  install(FILES "${CMAKE_BINARY_DIR}/package/orvane-qt.pc" DESTINATION "${_pc_dir}")
endif()
