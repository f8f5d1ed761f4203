# What makes QX Bench installable: the version every program reports, what `cmake --install`
# puts under the prefix, and the Debian package that scripts/package builds with CPack.
include(GNUInstallDirs)

# The version is the one given to project(). Versions are release dates, YY.MM.DD; the date
# goes into the manual pages, the Debian changelog and the AppStream release.
if(NOT PROJECT_VERSION MATCHES "^([0-9][0-9])\\.([0-9][0-9])\\.([0-9][0-9])$")
  message(FATAL_ERROR "The version ${PROJECT_VERSION} is no release date YY.MM.DD")
endif()
set(QX_RELEASE_DATE "20${CMAKE_MATCH_1}-${CMAKE_MATCH_2}-${CMAKE_MATCH_3}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/app_version.cpp.in
  ${PROJECT_BINARY_DIR}/generated/app_version.cpp @ONLY)
target_sources(qxcore PRIVATE ${PROJECT_BINARY_DIR}/generated/app_version.cpp)
target_compile_definitions(qxsim PRIVATE QX_VERSION="${PROJECT_VERSION}")

install(TARGETS qxbench qxctl qxsim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The manual pages and the 48 px icon are made from the texts and the drawing under packaging/.
find_program(QX_SCDOC scdoc)
find_program(QX_RSVG_CONVERT rsvg-convert)
find_program(QX_GZIP gzip)
find_program(QX_DATE date)
if(NOT QX_SCDOC OR NOT QX_RSVG_CONVERT OR NOT QX_GZIP OR NOT QX_DATE)
  message(STATUS "Installing the programs only: the manual pages and icons need scdoc and "
    "rsvg-convert (./scripts/setup installs them)")
  return()
endif()

set(QX_DESKTOP_ID org.qxbench.QxBench) # also kDesktopId in src/workbench/app_info.h
set(QX_PACKAGE_MAINTAINER "QX Bench developers <bench@qxbench.invalid>" CACHE STRING
  "Maintainer field of the Debian package and its changelog")
set(qx_packaging ${PROJECT_SOURCE_DIR}/packaging)
set(qx_made ${PROJECT_BINARY_DIR}/packaging)

execute_process(COMMAND ${QX_DATE} -u -d ${QX_RELEASE_DATE} +%s
  OUTPUT_VARIABLE QX_RELEASE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${QX_DATE} -u -R -d ${QX_RELEASE_DATE}
  OUTPUT_VARIABLE QX_RELEASE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
configure_file(${qx_packaging}/${QX_DESKTOP_ID}.metainfo.xml.in
  ${qx_made}/${QX_DESKTOP_ID}.metainfo.xml @ONLY)
configure_file(${qx_packaging}/changelog.in ${qx_made}/changelog @ONLY)

set(qx_made_files "")
foreach(program qxbench qxctl qxsim)
  set(page ${qx_made}/${program}.1.gz)
  add_custom_command(OUTPUT ${page}
    COMMAND ${CMAKE_COMMAND} -DSCDOC=${QX_SCDOC} -DGZIP=${QX_GZIP}
      -DSOURCE=${qx_packaging}/man/${program}.1.scd -DOUTPUT=${page}
      -DVERSION=${PROJECT_VERSION} -DEPOCH=${QX_RELEASE_EPOCH}
      -P ${CMAKE_CURRENT_LIST_DIR}/man_page.cmake
    DEPENDS ${qx_packaging}/man/${program}.1.scd ${CMAKE_CURRENT_LIST_DIR}/man_page.cmake
    COMMENT "Manual page ${program}(1)" VERBATIM)
  list(APPEND qx_made_files ${page})
endforeach()
add_custom_command(OUTPUT ${qx_made}/48x48/${QX_DESKTOP_ID}.png
  COMMAND ${QX_RSVG_CONVERT} --width 48 --height 48
    --output ${qx_made}/48x48/${QX_DESKTOP_ID}.png ${qx_packaging}/${QX_DESKTOP_ID}.svg
  DEPENDS ${qx_packaging}/${QX_DESKTOP_ID}.svg COMMENT "Icon, 48 px" VERBATIM)
# The package is Debian's own form of the program (no Debian revision in its version), so its
# changelog is changelog.gz. gzip -n: no name or time in the header, the same file every build.
add_custom_command(OUTPUT ${qx_made}/changelog.gz
  COMMAND ${QX_GZIP} -9nf --keep ${qx_made}/changelog
  DEPENDS ${qx_made}/changelog COMMENT "Debian changelog" VERBATIM)
list(APPEND qx_made_files ${qx_made}/48x48/${QX_DESKTOP_ID}.png ${qx_made}/changelog.gz)
add_custom_target(qxbench_package_files ALL DEPENDS ${qx_made_files})

set(qx_icons ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(FILES ${qx_packaging}/${QX_DESKTOP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${qx_made}/${QX_DESKTOP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${qx_packaging}/${QX_DESKTOP_ID}.svg DESTINATION ${qx_icons}/scalable/apps)
install(FILES ${qx_made}/48x48/${QX_DESKTOP_ID}.png DESTINATION ${qx_icons}/48x48/apps)
install(FILES ${qx_made}/qxbench.1.gz ${qx_made}/qxctl.1.gz ${qx_made}/qxsim.1.gz
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# One completion file serves the three programs; bash looks it up under each program's name.
file(MAKE_DIRECTORY ${qx_made}/completions)
file(CREATE_LINK qxbench ${qx_made}/completions/qxctl SYMBOLIC)
file(CREATE_LINK qxbench ${qx_made}/completions/qxsim SYMBOLIC)
install(FILES ${qx_packaging}/completions/qxbench ${qx_made}/completions/qxctl
  ${qx_made}/completions/qxsim DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
install(FILES ${qx_packaging}/copyright ${qx_made}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The Debian package: its run-time dependencies are what dpkg-shlibdeps finds the programs
# linked against, and what Qt loads at run time without linking it: the platform plugins, the
# SQL drivers of the records store, Qt's own translations and the fonts for the Chinese texts.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME qxbench)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${QX_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "test and calibration workstation for QX RS-485 modules")
# The control file takes the description's lines as they are: at most 80 characters each.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "QX Bench tests and calibrates QX series RS-485 data-acquisition modules over"
  "Modbus RTU: it scans an address range, opens the test panel of a module's"
  "model, shows its live values and sends its calibration and configuration"
  "commands. The package holds the workstation (qxbench), a tool that runs the"
  "bench from scripts (qxctl) and a module simulator (qxsim).")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
  GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "qt6-qpa-plugins, libqt6sql6-sqlite, libqt6sql6-psql, qt6-translations-l10n, fonts-noto-cjk")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)

# The package built, unpacked and looked over; the sanitizer build leaves it to the normal one.
if(NOT QX_SANITIZE)
  find_program(QX_DPKG_DEB dpkg-deb)
  find_program(QX_DESKTOP_FILE_VALIDATE desktop-file-validate)
  find_program(QX_APPSTREAMCLI appstreamcli)
  find_program(QX_LINTIAN lintian)
  find_program(QX_MAN man)
  if(QX_DPKG_DEB AND QX_DESKTOP_FILE_VALIDATE AND QX_APPSTREAMCLI AND QX_LINTIAN AND QX_MAN)
    add_test(NAME package COMMAND ${PROJECT_SOURCE_DIR}/tests/package/check_package.sh
      ${PROJECT_BINARY_DIR} ${PROJECT_VERSION})
    set_tests_properties(package PROPERTIES TIMEOUT 600)
  else()
    message(STATUS "No package test: it needs dpkg-deb, desktop-file-validate, appstreamcli, "
      "lintian and man (./scripts/setup installs them)")
  endif()
endif()
