# Installed files and the Debian package; BIB_APP_ID and GNUInstallDirs
# come from the top CMakeLists.txt.
set(BIB_DATA_DIR ${CMAKE_INSTALL_DATADIR}/bibliothek)
set(BIB_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/bibliothek)

install(TARGETS bibliothek RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# A stripped install (cmake --install --strip, and the package) strips as
# Debian does: the compiler's .comment and .note sections go too.
install(CODE "
if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment --remove-section=.note
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/bibliothek\"
        COMMAND_ERROR_IS_FATAL ANY)
endif()")
install(FILES resources/bibliothek.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
        RENAME ${BIB_APP_ID}.desktop)
configure_file(resources/${BIB_APP_ID}.metainfo.xml.in ${BIB_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${BIB_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 48 64 128 256)
    install(FILES resources/icons/${BIB_APP_ID}-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${BIB_APP_ID}.png)
endforeach()
install(FILES resources/icons/${BIB_APP_ID}.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES demo/liesmich.txt DESTINATION ${BIB_DATA_DIR})
install(FILES packaging/bibliothek.lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME bibliothek)
install(FILES demo/buchkart.dat demo/buchkart.csv demo/liesmich.txt DESTINATION ${BIB_DOC_DIR}/examples)

# Debian wants the manual page, the changelog and a readme of this size
# compressed, reproducibly; the package is native (its version has no
# Debian revision), so the changelog is changelog.gz. The readme holds the
# keys and what a screen reader hears.
find_program(GZIP_EXECUTABLE gzip REQUIRED)
set(bib_gz_dir ${CMAKE_CURRENT_BINARY_DIR}/compressed)
configure_file(packaging/bibliothek.1.in bibliothek.1 @ONLY)
configure_file(packaging/changelog.in changelog @ONLY)
configure_file(README.md README.md COPYONLY)
set(bib_gz_files)
foreach(pair "bibliothek.1|bibliothek.1.gz" "changelog|changelog.gz" "README.md|README.md.gz")
    string(REPLACE "|" ";" pair ${pair})
    list(GET pair 0 src)
    list(GET pair 1 dst)
    add_custom_command(OUTPUT ${bib_gz_dir}/${dst}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${bib_gz_dir}
        COMMAND ${GZIP_EXECUTABLE} -9 -n -c ${CMAKE_CURRENT_BINARY_DIR}/${src} > ${bib_gz_dir}/${dst}
        DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/${src}
        VERBATIM)
    list(APPEND bib_gz_files ${bib_gz_dir}/${dst})
endforeach()
add_custom_target(compressed_docs ALL DEPENDS ${bib_gz_files})
install(FILES ${bib_gz_dir}/bibliothek.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${bib_gz_dir}/changelog.gz ${bib_gz_dir}/README.md.gz packaging/copyright DESTINATION ${BIB_DOC_DIR})

# The Debian package: cpack -G DEB in a build configured for /usr
# (scripts/package.sh does both).
set(CPACK_PACKAGE_NAME bibliothek)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Quellborn")
set(CPACK_PACKAGE_CONTACT "Quellborn Bibliothek <bibliothek@quellborn.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Katalog der Vereinsbibliothek Quellborn")
# CPack puts the summary above this as the synopsis and indents the lines.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Ein kleines Programm für die Bibliothekarin oder den Bibliothekar einer
Vereinsbibliothek: Es führt bis zu 2000 Bücher (Autor, Titel, Buch-Nummer,
Jahr und Fach) in einer Textdatei, zeigt sie einzeln in einem Fenster,
sucht und sortiert, zählt die Fächer, tauscht den Katalog mit einer
Tabellenkalkulation aus, schreibt Listen der Buch-Nummern und druckt
Karteikarten und Listen. Alle Texte sind deutsch.")
set(CPACK_PACKAGE_FILE_NAME bibliothek_${PROJECT_VERSION})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://quellborn.example/bibliothek")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the binary cannot tell: Qt loads its X11 plugin itself (it comes with
# libqt6gui6), but not its German button texts nor the fonts the windows
# are measured for.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n, fonts-liberation")
set(CPACK_STRIP_FILES ON)
# Files and folders as Debian has them, whatever the umask of the build.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_GENERATOR DEB)
include(CPack)
