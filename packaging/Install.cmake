# Installation (cmake --install), the Debian package (cpack) and the checks
# that run on an installed tree. Included from the top-level CMakeLists.txt.
include(GNUInstallDirs)

set(TESSERAMA_ID example.tesserama.Tesserama)
set(TESSERAMA_SHARE ${CMAKE_INSTALL_DATADIR}/tesserama)
# The game finds its help pages here, relative to TESSERAMA_SHARE.
set(TESSERAMA_DOC ${CMAKE_INSTALL_DATADIR}/doc/tesserama)
set(PACKAGING ${CMAKE_SOURCE_DIR}/packaging)

install(TARGETS jigsawgame jigtool jiginstall RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The gift player, which gifts are made of, lies beside the game.
install(TARGETS tesserama-gift RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The supplied files, as the build lays them out beside the programs.
foreach(folder Gui Jigsaws Pieces Skins Sounds)
    install(DIRECTORY ${CMAKE_BINARY_DIR}/${folder} DESTINATION ${TESSERAMA_SHARE})
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/resources/program/README.txt DESTINATION ${TESSERAMA_SHARE})

install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources/program/Help/HtmlHelp DESTINATION ${TESSERAMA_DOC})
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/resources/PICTURES.md
        DESTINATION ${TESSERAMA_DOC})

# The desktop: menu entry, software-centre entry, icons, file types, thumbnails.
install(FILES ${PACKAGING}/${TESSERAMA_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PACKAGING}/${TESSERAMA_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${PACKAGING}/${TESSERAMA_ID}.mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME ${TESSERAMA_ID}.xml)
install(FILES ${PACKAGING}/${TESSERAMA_ID}.thumbnailer DESTINATION ${CMAKE_INSTALL_DATADIR}/thumbnailers)
set(ICONS ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(FILES ${PACKAGING}/icons/${TESSERAMA_ID}.svg DESTINATION ${ICONS}/scalable/apps)
foreach(size 16 24 32 48 64 128 256 512)
    install(FILES ${PACKAGING}/icons/${TESSERAMA_ID}-${size}.png
            DESTINATION ${ICONS}/${size}x${size}/apps RENAME ${TESSERAMA_ID}.png)
endforeach()
install(FILES ${PACKAGING}/man/jigtool.1 ${PACKAGING}/man/jiginstall.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PACKAGING}/man/jigsawgame.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

# Installed straight into a prefix (not staged by DESTDIR or by cpack for a
# package, whose system runs these itself), the desktop's caches learn the
# new entries at once.
install(CODE [[
    if("$ENV{DESTDIR}" STREQUAL "" AND NOT CMAKE_INSTALL_PREFIX MATCHES "/_CPack_Packages/")
        set(share "${CMAKE_INSTALL_PREFIX}/share")
        find_program(UPDATE_MIME update-mime-database)
        find_program(UPDATE_DESKTOP update-desktop-database)
        find_program(UPDATE_ICONS gtk-update-icon-cache)
        if(UPDATE_MIME)
            execute_process(COMMAND ${UPDATE_MIME} "${share}/mime" ERROR_QUIET)
        endif()
        if(UPDATE_DESKTOP)
            execute_process(COMMAND ${UPDATE_DESKTOP} -q "${share}/applications")
        endif()
        if(UPDATE_ICONS)
            execute_process(COMMAND ${UPDATE_ICONS} -q -t "${share}/icons/hicolor" ERROR_QUIET)
        endif()
    endif()
]])

# cpack -G DEB: run libraries found by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tesserama)
set(CPACK_PACKAGE_VENDOR "The Tesserama developers")
set(CPACK_PACKAGE_CONTACT "The Tesserama developers <support@tesserama.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "jigsaw puzzle game: turn your pictures into jigsaws")
set(CPACK_PACKAGE_DESCRIPTION "Tesserama turns any picture into a jigsaw puzzle and lets you
solve it with the mouse: trays, hints, undo, a timer and auto-solve; every game
can be left and resumed. Includes jigtool, to make and inspect jigsaws from the
command line, and jiginstall, the stand-alone pack installer.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Wayland sessions run the game natively with it, else through X; a gift's
# MIDI music needs a sound font.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, timgm6mb-soundfont")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.tesserama.example/")
set(CPACK_STRIP_FILES ON)
include(CPack)

# Checks of the desktop files and of an installed tree, as ctest tests. A
# missing validator skips its test with a clear message.
add_test(NAME desktop_entry_is_valid
         COMMAND sh ${PACKAGING}/check_validator.sh desktop-file-validate
                 ${PACKAGING}/${TESSERAMA_ID}.desktop)
add_test(NAME metainfo_is_valid
         COMMAND sh ${PACKAGING}/check_validator.sh appstreamcli validate --no-net
                 ${PACKAGING}/${TESSERAMA_ID}.metainfo.xml)
add_test(NAME installed_tree_runs
         COMMAND bash ${PACKAGING}/check_install.sh --install ${CMAKE_BINARY_DIR})
set_tests_properties(desktop_entry_is_valid metainfo_is_valid installed_tree_runs
                     PROPERTIES SKIP_RETURN_CODE 77)
