# What an installed copy holds, and the packages made of it (scripts/package.sh):
# - a Linux build makes the Debian package of both programs (cpack -G DEB);
# - the MinGW build makes the Windows zip of vehiquo.exe and vehiquo-cli.exe (cpack -G ZIP).

# The package script builds the programs it packs; installing does not build the rest
# of the tree first (the MinGW build's tests, say).
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY TRUE)

set(packaging_dir ${PROJECT_SOURCE_DIR}/packaging)

# The help: beside the programs on Windows; in the data folder elsewhere, where the
# window looks for it (src/app/helpfolder.cpp).
if(WIN32)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/help/ DESTINATION help)
else()
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/help/ DESTINATION ${CMAKE_INSTALL_DATADIR}/vehiquo/help)
endif()

if(NOT WIN32 AND TARGET vehiquo)
  # The desktop's menu entry and its icon.
  install(FILES ${packaging_dir}/vehiquo.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${PROJECT_SOURCE_DIR}/src/app/icons/vehiquo.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  install(FILES ${PROJECT_SOURCE_DIR}/src/app/icons/vehiquo.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
  # What software centres show of it.
  install(FILES ${packaging_dir}/invalid.vehiquo.vehiquo.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
endif()

if(NOT WIN32)
  install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()

# Package names carry the version label: Debian sorts "0.62~beta" before "0.62".
string(TOLOWER "${VEHIQUO_VERSION_LABEL}" version_label)
if(version_label)
  set(VEHIQUO_DEBIAN_VERSION ${PROJECT_VERSION}~${version_label})
  set(VEHIQUO_FILE_VERSION ${PROJECT_VERSION}-${version_label})
else()
  set(VEHIQUO_DEBIAN_VERSION ${PROJECT_VERSION})
  set(VEHIQUO_FILE_VERSION ${PROJECT_VERSION})
endif()

# The package's changelog and the software centres' release list speak of this version;
# a new version without an entry in both is a mistake caught here, not in a package.
file(STRINGS ${packaging_dir}/debian/changelog changelog_top LIMIT_COUNT 1)
if(NOT changelog_top MATCHES "^vehiquo \\(${VEHIQUO_DEBIAN_VERSION}\\) ")
  message(FATAL_ERROR "packaging/debian/changelog does not begin with version ${VEHIQUO_DEBIAN_VERSION}")
endif()
set(metainfo ${packaging_dir}/invalid.vehiquo.vehiquo.metainfo.xml)
file(READ ${metainfo} metainfo_text)
if(NOT metainfo_text MATCHES "<release version=\"${VEHIQUO_DEBIAN_VERSION}\"")
  message(FATAL_ERROR "${metainfo} names no release ${VEHIQUO_DEBIAN_VERSION}")
endif()

if(WIN32)
  # Notepad shows a file with Windows line ends as it is meant.
  configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_BINARY_DIR}/packaging/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${PROJECT_BINARY_DIR}/packaging/LICENSE.txt DESTINATION .)
else()
  # Debian's: the licence in its machine-readable form, and the changelog compressed
  # without a time stamp, so a build from the same sources makes the same package.
  install(FILES ${packaging_dir}/debian/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
  set(changelog_gz ${PROJECT_BINARY_DIR}/packaging/changelog.gz)
  add_custom_command(
    OUTPUT ${changelog_gz}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/packaging
    COMMAND gzip -9n -c ${packaging_dir}/debian/changelog > ${changelog_gz}
    DEPENDS ${packaging_dir}/debian/changelog
    VERBATIM)
  add_custom_target(vehiquo-changelog ALL DEPENDS ${changelog_gz})
  install(FILES ${changelog_gz} DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()

# The man pages: vehiquo-cli's written from its help by running it, the window's and the
# manifest's with this version. Not in the sanitizer builds, which are for testing and
# never installed. Debian's man pages are compressed, without a time stamp in the header.
if(TARGET vehiquo-cli AND NOT WIN32 AND NOT CMAKE_CROSSCOMPILING AND NOT VEHIQUO_SANITIZE)
  set(man_dir ${PROJECT_BINARY_DIR}/man)
  set(man_page ${man_dir}/vehiquo-cli.1)
  add_custom_command(
    OUTPUT ${man_page}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${man_dir}
    COMMAND bash ${packaging_dir}/manpage.sh $<TARGET_FILE:vehiquo-cli> ${man_page}
    COMMAND gzip -9nf ${man_page}
    DEPENDS vehiquo-cli ${packaging_dir}/manpage.sh
    VERBATIM)
  set(man_pages ${man_page}.gz)
  set(written_pages vehiquo-manifest.5)
  if(TARGET vehiquo)
    list(APPEND written_pages vehiquo.1)
  endif()
  foreach(page IN LISTS written_pages)
    configure_file(${packaging_dir}/${page}.in ${man_dir}/${page} @ONLY)
    add_custom_command(
      OUTPUT ${man_dir}/${page}.gz
      COMMAND gzip -9nkf ${man_dir}/${page}
      DEPENDS ${man_dir}/${page}
      VERBATIM)
    list(APPEND man_pages ${man_dir}/${page}.gz)
    string(REGEX REPLACE ".*\\." "" section ${page})
    install(FILES ${man_dir}/${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
  endforeach()
  add_custom_target(vehiquo-man ALL DEPENDS ${man_pages})
  install(FILES ${man_page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

set(CPACK_PACKAGE_NAME vehiquo)
set(CPACK_PACKAGE_VENDOR "The Vehiquo developers")
set(CPACK_PACKAGE_CONTACT "The Vehiquo developers <vehiquo@vehiquo.invalid>")
set(CPACK_PACKAGE_HOMEPAGE_URL https://vehiquo.invalid/)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "add cars and manufacturers to the car game Vantrel")
set(CPACK_STRIP_FILES TRUE)
set(CPACK_PACKAGE_CHECKSUM SHA256)

if(WIN32)
  # One folder with the program, its help and a README, as a Windows user unpacks it.
  # The README has Windows line ends and starts with a byte order mark (in the template),
  # so any Notepad shows its umlauts and accents.
  configure_file(${packaging_dir}/windows/README.txt.in ${PROJECT_BINARY_DIR}/packaging/README.txt @ONLY
                 NEWLINE_STYLE CRLF)
  install(FILES ${PROJECT_BINARY_DIR}/packaging/README.txt DESTINATION .)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME vehiquo-${VEHIQUO_FILE_VERSION}-windows-x64)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_PACKAGE_VERSION ${VEHIQUO_DEBIAN_VERSION})
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  # Not "games": that section is for games, which Debian keeps in /usr/games.
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  # The summary above comes first; this is the long text under it.
  string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
      "Vehiquo adds cars and manufacturers to the car game Vantrel, and removes cars,\n"
      "by editing the game's own tables in place. Every change is a transaction over\n"
      "whole files: it takes effect completely or not at all.\n"
      "This package holds the window, vehiquo (German, English, French), and the\n"
      "command line, vehiquo-cli, which does all the window does, scripted.")
  # The libraries the programs link, as Debian's own tools find them.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # Qt loads its platform plugins at run time: no link shows them. Help opens in the
  # desktop's browser; Qt's own dialogs speak German and French with its translations.
  set(CPACK_DEBIAN_PACKAGE_DEPENDS qt6-qpa-plugins)
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, qt6-translations-l10n")
endif()

include(CPack)
